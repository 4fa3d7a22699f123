#pragma once
// The one place that builds the program's concrete desktop services; everything else receives them
// through interfaces.
#include <memory>

class AppFinder;
class LoginItems;
class SecretStore;
class SystemLog;
class UrlOpener;

struct PlatformServices {
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<AppFinder> appFinder;
    std::unique_ptr<LoginItems> loginItems;
    std::unique_ptr<SecretStore> secretStore;
    std::unique_ptr<SystemLog> systemLog;

    PlatformServices();
    ~PlatformServices();
    PlatformServices(PlatformServices&&) noexcept;
};

// The Linux implementations.
PlatformServices makePlatformServices();
