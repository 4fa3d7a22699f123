#include "model/ListFile.h"
#include "platform/UnixSignalQuit.h"
#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"

#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A logout sends SIGTERM: the event loop ends, and the change made just before is on disk when
// exec returns, although its debounced save was still far off.
TEST(MacStoreQuit, aTerminationSignalSavesThePendingChange)
{
    TemporaryListFile file;
    MacStore store(file.options(60s));
    quitOnTerminationSignals(*QCoreApplication::instance());

    QTimer::singleShot(0, &store, [&] {
        store.addMac();
        ::raise(SIGTERM);
    });
    QTimer::singleShot(30000, &store, [] { QCoreApplication::exit(1); });
    ASSERT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(store.macs().size(), 1);
    EXPECT_EQ(readMacList(file.read()), store.macs());
}

// A closed terminal (SIGHUP), a logout or service manager (SIGTERM), Ctrl+C (SIGINT) and a stray
// SIGUSR1 all end a real process the orderly way: its last edit, still inside the debounce, is saved.
// The child half makes the edit, says so, and waits in its event loop for the parent's signal.
TEST(MacStoreQuit, signalsFromOutsideEndTheProcessWithTheQuitSave)
{
    if (const QString path = qEnvironmentVariable("TIDEWELL_SIGNALLED_LIST"); !path.isEmpty()) {
        MacStoreOptions options;
        options.listFile = path;
        options.saveDelay = 1h;
        MacStore store(options);
        quitOnTerminationSignals(*QCoreApplication::instance());
        store.addMac();
        std::printf("edited\n");
        std::fflush(stdout);
        QTimer::singleShot(60000, &store, [] { QCoreApplication::exit(1); });
        ASSERT_EQ(QCoreApplication::exec(), 0);
        return;
    }

    for (int signalNumber : {SIGHUP, SIGTERM, SIGINT, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signalNumber));
        TemporaryListFile file;
        TestProcess child;
        ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=MacStoreQuit.signalsFromOutsideEndTheProcessWithTheQuitSave"},
            {"TIDEWELL_SIGNALLED_LIST=" + file.path()}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.output().contains("edited\n"); }, 30000))
            << child.output().toStdString();
        EXPECT_FALSE(file.exists()) << "the save is still an hour away";

        ::kill(pid_t(child.pid()), signalNumber);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !child.running(); }, 30000));
        EXPECT_TRUE(child.output().contains("[  PASSED  ] 1 test")) << child.output().toStdString();
        EXPECT_EQ(readMacList(file.read()).value_or(QList<Mac> {}).size(), 1);
    }
}
