// A launcher's outcome from its exit status and its words on stderr, with stand-in launchers.
#include "platform/WatchedLaunch.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

std::optional<OpenOutcome> outcomeOf(const QString& program, const QStringList& arguments,
    std::chrono::milliseconds settleTime = 1h)
{
    QObject context;
    std::optional<OpenOutcome> outcome;
    launchAndWatch(&context, program, arguments, [&](OpenOutcome o) { outcome = o; }, settleTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    return outcome;
}

} // namespace

TEST(WatchedLaunch, theExitStatusAndTheLastLineOnStderrSayWhatHappened)
{
    const struct {
        const char* script;
        OpenOutcome outcome;
    } cases[] = {
        {"exit 0", {OpenOutcome::Result::opened, {}}},
        {"echo 'gio: smb://x/: Operation not supported' >&2; exit 2",
            {OpenOutcome::Result::failed, "gio: smb://x/: Operation not supported"}},
        {"printf 'first\\n  last words  \\n\\n' >&2; exit 4", {OpenOutcome::Result::failed, "last words"}},
        {"exit 3", {OpenOutcome::Result::failed, "sh ended with status 3"}},
        {"kill -9 $$", {OpenOutcome::Result::failed, "sh crashed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(outcomeOf("/bin/sh", {"-c", c.script}), c.outcome);
    }
    const std::optional<OpenOutcome> missing = outcomeOf("/nonexistent/launcher", {});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->result, OpenOutcome::Result::failed);
    EXPECT_FALSE(missing->reason.isEmpty());
}

// xdg-open without a desktop runs the handler itself and stays: still running after the settle time
// means the URL was handed over, and a failure after that says nothing more.
TEST(WatchedLaunch, aLauncherThatStaysHasOpenedTheUrl)
{
    EXPECT_EQ(outcomeOf("/bin/sh", {"-c", "exec sleep 600"}, 50ms), OpenOutcome({OpenOutcome::Result::opened, {}}));

    // This one fails once told to (a file appears), well after it has settled.
    QTemporaryDir folder;
    const QString go = folder.filePath("go");
    QObject context;
    QList<OpenOutcome> said;
    launchAndWatch(&context, "/bin/sh",
        {"-c", "while [ ! -e '" + go + "' ]; do sleep 0.05; done; echo late >&2; exit 1"},
        [&](OpenOutcome o) { said.append(o); }, 50ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 20000));
    QFile(go).open(QIODevice::WriteOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return context.findChild<QProcess*>() == nullptr; }, 20000));
    EXPECT_EQ(said, QList<OpenOutcome>({{OpenOutcome::Result::opened, {}}}));
}
