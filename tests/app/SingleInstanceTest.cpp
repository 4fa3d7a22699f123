// One running copy per user: a later start asks the first to show itself.
#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Runs several SingleInstance objects in one process on a socket path inside a temporary
// directory, so a real running copy cannot interfere. The object whose claim() succeeds owns the
// socket; another one's askRunningToShow() reaches it there and comes out as its showRequested
// signal, carrying a token. That signal needs the event loop, so the tests spin it after asking.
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
    // wait() counts just signals that arrive while it runs, so the request has to be delivered
    // here, after askRunningToShow() has returned.
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.takeFirst().value(0).toString(), "");
}

TEST(SingleInstanceTest, TheLaterCopysActivationTokenIsHandedOnWhenItIsPlainText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tidewell");
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance second(path);
    // A token with a space, a line break or 600 characters is replaced by an empty one, but the
    // request to show still goes through.
    const struct {
        QString token;
        QString handedOn;
    } cases[] = {{"gnome-shell/Tidewell/2-3-host_TIME42", "gnome-shell/Tidewell/2-3-host_TIME42"},
        {"two words", ""}, {"line\nbreak", ""}, {QString(600, u'x'), ""}};
    for (const auto& c : cases) {
        EXPECT_TRUE(second.askRunningToShow(c.token));
        ASSERT_TRUE(shown.wait(5000)) << c.token.toStdString();
        // Taking the entry out leaves the spy empty, so the next case reads its own signal.
        EXPECT_EQ(shown.takeFirst().value(0).toString(), c.handedOn) << c.token.toStdString();
    }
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
    // The second line being "show" must not rescue a message that starts with something else.
    stranger.write("quit\nshow\n");
    stranger.waitForBytesWritten(5000);
    // Absence of a signal can't be waited for, so the event loop gets a fixed time to read the
    // bytes.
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
    // A normal end removes the socket file, so a plain file takes its place to block the path.
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(path);
    EXPECT_TRUE(next.claim());
    // Asking without claiming first proves that next really listens and did not just report
    // success.
    SingleInstance later(path);
    EXPECT_TRUE(later.askRunningToShow());
}

TEST(SingleInstanceTest, OnlyThisUserMayAskAndTheSocketGoesWithTheFirstCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tidewell");
    {
        SingleInstance first(path);
        ASSERT_TRUE(first.claim());
        const QFileInfo socket(path);
        ASSERT_TRUE(socket.exists());
        // Qt reports the owner's bits and the current user's separately, so both are masked out; a
        // bit left over for group, others or execution fails.
        EXPECT_EQ(socket.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}
