#pragma once
// What the settings window needs from the desktop besides the store. The application builds it from the
// real platform services; tests pass fakes.
#include <functional>
#include <memory>

class AppFinder;
class ServiceBrowser;
class UrlOpener;

struct SettingsDependencies {
    UrlOpener* urlOpener = nullptr; // not owned; opens the guide's web pages
    AppFinder* appFinder = nullptr; // not owned; starts the VPN client the store found
    // Makes a browser for the Macs advertised on this network while the window is shown. Empty when
    // this machine cannot browse; the "Add a Mac" menu then says discovery is unavailable.
    std::function<std::unique_ptr<ServiceBrowser>()> makeServiceBrowser = nullptr;
    // Opens the desktop's sharing settings. Empty when the desktop has none we know; the guide then
    // leaves its button out.
    std::function<void()> openSharingSettings = nullptr;
};
