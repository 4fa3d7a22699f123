// Tidewell: reach your other Macs from the system tray.
#include "app/CommandLine.h"
#include "app/DefaultWindowContent.h"
#include "app/DesktopSession.h"
#include "app/DisplayOpening.h"
#include "app/PlatformServices.h"
#include "app/SingleInstance.h"
#include "app/TidewellApp.h"
#include "app/Translations.h"
#include "platform/UnixSignalQuit.h"
#include "ui/common/FocusRingStyle.h"

#include <QApplication>

#include <memory>

using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Tidewell"));
    // No display name: Qt would append it to every window title ("Tidewell Settings — Tidewell").
    QApplication::setApplicationVersion(QStringLiteral(TIDEWELL_VERSION));
    // Read before anything connects to a display or to the running copy, so that --help works anywhere.
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.exitCode)
        return *commandLine.exitCode;

    preferXwaylandOnPlasma();
    auto opening = std::make_unique<DisplayOpening>();
    QApplication application(argc, argv);
    opening.reset();
    QApplication::setDesktopFileName(QStringLiteral("com.cobaltreed.Tidewell"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.cobaltreed.Tidewell")));
    useFocusRingStyle();
    // A logout or Ctrl+C quits through the event loop, so the list is saved like after "Quit Tidewell".
    quitOnTerminationSignals(application);
    installTranslations(application);

    SingleInstance instance(SingleInstance::defaultPath());
    if (!instance.claim()) {
        instance.askRunningToShow(activationTokenOfThisStart());
        return 0;
    }

    PlatformServices services = makePlatformServices();
    MacStoreOptions options;
    options.urlOpener = services.urlOpener.get();
    options.appFinder = services.appFinder.get();
    options.loginItems = services.loginItems.get();

    TidewellApp app(options, defaultWindowContent(services));
    QObject::connect(&instance, &SingleInstance::showRequested, &app, &TidewellApp::showPanel);
    // At login the tray may come a little after us; started by hand, nobody should wait for it.
    app.start(commandLine.autostart ? 30s : 0s);
    return QApplication::exec();
}
