// One running copy per user: a later start asks the first to show itself.
#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleInstanceTest, ALaterCopyAsksTheFirstToShowItself)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tidewell");
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    SingleInstance second(path);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.askRunningToShow());
    EXPECT_TRUE(shown.wait(5000));
}

TEST(SingleInstanceTest, OtherBytesOnTheSocketAreIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tidewell");
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    QLocalSocket stranger;
    stranger.connectToServer(path);
    ASSERT_TRUE(stranger.waitForConnected(5000));
    stranger.write("quit\nshow\n");
    stranger.waitForBytesWritten(5000);
    QTest::qWait(200);
    EXPECT_EQ(shown.count(), 0);
}

TEST(SingleInstanceTest, LeftoversOfACopyThatDiedDoNotBlockTheNextStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tidewell");
    {
        SingleInstance earlier(path);
        ASSERT_TRUE(earlier.claim());
    }
    // A socket file with no server behind it, as a crash leaves it.
    QFile stale(path);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(path);
    EXPECT_TRUE(next.claim());
    SingleInstance later(path);
    EXPECT_TRUE(later.askRunningToShow());
}
