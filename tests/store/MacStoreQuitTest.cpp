#include "model/ListFile.h"
#include "platform/UnixSignalQuit.h"
#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"

#include <QTimer>

#include <csignal>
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
