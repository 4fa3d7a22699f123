#include "app/PlatformServices.h"

#include "platform/AppFinder.h"
#include "platform/LoginItems.h"
#include "platform/SecretStore.h"
#include "platform/SystemLog.h"
#include "platform/UrlOpener.h"

PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;
PlatformServices::PlatformServices(PlatformServices&&) noexcept = default;

PlatformServices makePlatformServices()
{
    PlatformServices services;
    // MERGE: not yet landed when this was written; each stays empty until its implementation is wired:
    //   services.urlOpener = std::make_unique<DesktopUrlOpener>();         (reach)
    //   services.appFinder = std::make_unique<XdgAppFinder>();             (reach)
    //   services.loginItems = std::make_unique<XdgAutostartLoginItems>();  (settings)
    //   services.secretStore = std::make_unique<LibsecretSecretStore>();   (viewer credentials)
    //   services.systemLog = std::make_unique<JournalSystemLog>();         (foundation)
    return services;
}
