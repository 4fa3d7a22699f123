/*
 * Builds the concrete services and returns them in one movable bundle of interface pointers. The
 * application object must exist first, since the login entry needs the program's own path.
 */
#include "app/PlatformServices.h"

#include "platform/AppFinder.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/JournalLog.h"
#include "platform/LibsecretStore.h"
#include "platform/LoginItems.h"
#include "platform/SecretStore.h"
#include "platform/SystemLog.h"
#include "platform/UrlOpener.h"
#include "platform/XdgAppFinder.h"
#include "platform/XdgAutostartLoginItems.h"

#include <QCoreApplication>

// Defined here because the header only declares the interfaces, and unique_ptr needs the complete
// types to delete them.
PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;
PlatformServices::PlatformServices(PlatformServices&&) noexcept = default;

PlatformServices makePlatformServices()
{
    PlatformServices services;
    services.urlOpener = std::make_unique<DesktopUrlOpener>();
    services.appFinder = std::make_unique<XdgAppFinder>();
    // Held by its concrete type until the refresh has run; the move below then gives the bundle
    // the ownership.
    auto loginItems = std::make_unique<XdgAutostartLoginItems>(QCoreApplication::applicationFilePath());
    loginItems->refreshIfEnabled(); // a moved binary leaves no dead autostart entry
    services.loginItems = std::move(loginItems);
    services.secretStore = std::make_unique<LibsecretStore>();
    services.systemLog = std::make_unique<JournalLog>();
    return services;
}
