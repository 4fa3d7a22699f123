#pragma once
// What the settings window needs from the desktop besides the store. The application builds it from the
// real platform services; tests pass fakes.
#include <functional>

class AppFinder;
class UrlOpener;

struct SettingsDependencies {
    UrlOpener* urlOpener = nullptr; // not owned; opens the guide's web pages
    AppFinder* appFinder = nullptr; // not owned; starts the VPN client the store found
    // Opens the desktop's sharing settings. Empty when the desktop has none we know; the guide then
    // leaves its button out.
    std::function<void()> openSharingSettings;
};
