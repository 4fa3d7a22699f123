// Tidewell with its store alone, until the tray application lands: it reads the list of Macs, keeps it
// and saves it when it quits (Ctrl+C or SIGTERM).
#include "platform/UnixSignalQuit.h"
#include "store/MacStore.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tidewell"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIDEWELL_VERSION));
    quitOnTerminationSignals(app);
    MacStore store(MacStoreOptions {});
    return QCoreApplication::exec();
}
