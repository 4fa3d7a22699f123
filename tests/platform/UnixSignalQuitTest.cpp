#include "platform/UnixSignalQuit.h"

#include <QSignalSpy>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

// A real signal, raised inside a running event loop, ends that loop through the normal quit path.
TEST(UnixSignalQuit, terminationSignalsQuitTheEventLoopAndEmitAboutToQuit)
{
    QCoreApplication& app = *QCoreApplication::instance();
    quitOnTerminationSignals(app);
    quitOnTerminationSignals(app); // a second call must not install a second pipe

    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(strsignal(signalNumber));
        QSignalSpy aboutToQuit(&app, &QCoreApplication::aboutToQuit);
        bool timedOut = false;
        QTimer::singleShot(0, &app, [signalNumber] { ::raise(signalNumber); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &app, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(30000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(aboutToQuit.count(), 1);
    }
}
