// JournalLog against a real systemd-journald, and its stderr fallback where there is no journal. Both
// run in a private mount namespace whose /run and journal folder are empty tmpfs mounts, so nothing
// reaches the machine's own journal; the journald started there is stopped by its process id.
#include "platform/JournalLog.h"

#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const char* const writeFlag = "TIDEWELL_JOURNAL_WRITE";

// The inner run: writes the entry the outer test looks for.
TEST(JournalLogWriter, WritesOneEntry)
{
    if (!qEnvironmentVariableIsSet(writeFlag))
        GTEST_SKIP() << "only inside the namespace";
    JournalLog().info("com.cobaltreed.Tidewell", "viewer", qEnvironmentVariable(writeFlag));
}

// Runs `script` in a private mount namespace with empty /run and /var/log/journal; "$0" is this
// binary, set up to write one entry. Returns the script's output (stdout and stderr).
std::optional<QByteArray> inPrivateNamespace(const QString& script, const QString& message)
{
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        return std::nullopt;
    const QString prologue = "mount -t tmpfs tmpfs /run && mkdir -p /var/log/journal && "
                             "mount -t tmpfs tmpfs /var/log/journal || exit 77\n";
    QByteArray out;
    const int rc = runCommand("unshare",
        {"-m", "--", "sh", "-c", prologue + script + " 2>&1", QCoreApplication::applicationFilePath()}, &out,
        60000, {QString(writeFlag) + "=" + message});
    if (rc == 77 || rc == -1)
        return std::nullopt;
    return out;
}

TEST(JournalLog, WritesInfoEntriesWithSubsystemAndCategory)
{
    if (qEnvironmentVariableIsSet(writeFlag))
        GTEST_SKIP() << "inner run";
    const QString script = R"(
mkdir -p /run/systemd/journal
/lib/systemd/systemd-journald >/dev/null 2>&1 &
journald=$!
i=0; while [ ! -S /run/systemd/journal/socket ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done
"$0" --gtest_filter=JournalLogWriter.* >/dev/null
sleep 0.3
journalctl -o json SYSLOG_IDENTIFIER=tidewell --no-pager
kill $journald; wait $journald
)";
    const std::optional<QByteArray> out
        = inPrivateNamespace(script, "framebuffer 3840x1080 schermi= scelto=nessuno");
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    QJsonObject entry;
    for (const QByteArray& line : out->split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value("TIDEWELL_SUBSYSTEM").isString())
            entry = object;
    }
    ASSERT_FALSE(entry.isEmpty()) << out->toStdString();
    EXPECT_EQ(entry.value("MESSAGE").toString(), "framebuffer 3840x1080 schermi= scelto=nessuno");
    EXPECT_EQ(entry.value("PRIORITY").toString(), "6");
    EXPECT_EQ(entry.value("SYSLOG_IDENTIFIER").toString(), "tidewell");
    EXPECT_EQ(entry.value("TIDEWELL_SUBSYSTEM").toString(), "com.cobaltreed.Tidewell");
    EXPECT_EQ(entry.value("TIDEWELL_CATEGORY").toString(), "viewer");
    EXPECT_FALSE(entry.contains("CODE_FILE")); // no source locations of ours in the journal
}

TEST(JournalLog, WithoutAJournalTheEntryGoesToStandardError)
{
    if (qEnvironmentVariableIsSet(writeFlag))
        GTEST_SKIP() << "inner run";
    const std::optional<QByteArray> out = inPrivateNamespace(
        R"("$0" --gtest_filter=JournalLogWriter.*)", "framebuffer 1x1 schermi= scelto=nessuno");
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_TRUE(
        out->contains("tidewell[com.cobaltreed.Tidewell:viewer] framebuffer 1x1 schermi= scelto=nessuno\n"))
        << out->toStdString();
}

} // namespace
