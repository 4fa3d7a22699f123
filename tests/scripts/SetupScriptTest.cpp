// scripts/setup-debian.sh as a user without root and without sudo meets it: it reads the package
// database (a private one here, through dpkg-query's DPKG_ADMINDIR), counts a package whose triggers
// are still pending as installed, and names what is missing in one sentence instead of failing in sudo.
#include "support/CapturedCommand.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr auto script = TIDEWELL_SOURCE_DIR "/scripts/setup-debian.sh";

class SetupScriptTest : public ::testing::Test {
protected:
    SetupScriptTest()
    {
        // Readable by the unprivileged user the script runs as.
        QFile::setPermissions(dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                | QFile::ReadGroup | QFile::ExeGroup);
        QDir(dir.path()).mkpath("dpkg/info");
        QDir(dir.path()).mkpath("dpkg/updates");
        QDir(dir.path()).mkpath("bin");
        // Only the tools the script needs: no sudo, whatever this machine has.
        for (const char* tool : {"bash", "env", "dpkg-query", "id"})
            QFile::link(QStandardPaths::findExecutable(tool), dir.filePath("bin/") + tool);
    }

    void writeDatabase(const QList<std::pair<QString, QString>>& packages)
    {
        QByteArray status;
        for (const auto& [name, state] : packages) {
            status += "Package: " + name.toUtf8() + "\nStatus: install ok " + state.toUtf8()
                + "\nArchitecture: all\nVersion: 1\nMaintainer: nobody <nobody@localhost>\nDescription: "
                  "test\n";
            // dpkg insists that a package in these states names its triggers.
            if (state == "triggers-pending")
                status += "Triggers-Pending: tw-trigger\n";
            else if (state == "triggers-awaited")
                status += "Triggers-Awaited: tw-pending\n";
            status += "\n";
        }
        QFile file(dir.filePath("dpkg/status"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(status);
    }

    // Runs the script on a list of `names` as uid/gid 65534 with PATH holding only the tools above.
    CapturedCommand runAsNobody(const QStringList& names)
    {
        QFile list(dir.filePath("packages.txt"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("# a comment line\n\n" + names.join("  # trailing comment\n").toUtf8() + "\n");
        list.close();
        const QStringList env {"PATH=" + dir.filePath("bin"), "DPKG_ADMINDIR=" + dir.filePath("dpkg")};
        const QStringList command = switchUser->mid(1) + QStringList {"env", "-i"} + env
            + QStringList {dir.filePath("bin/bash"), script, list.fileName()};
        return runCaptured(switchUser->first(), command, {}, 30000);
    }

    // How to become uid 65534: setpriv where this process may change its ids; inside a user namespace
    // that maps only one id (the test runner's), a nested one that maps this id to 65534.
    static std::optional<QStringList> userSwitch()
    {
        const QList<QStringList> ways {{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
            {"unshare", "--user", "--map-user=65534", "--map-group=65534"}};
        for (const QStringList& way : ways) {
            if (runCaptured(way[0], way.mid(1) + QStringList {"id", "-u"}).out.trimmed() == "65534")
                return way;
        }
        return std::nullopt;
    }

    void SetUp() override
    {
        switchUser = userSwitch();
        if (!switchUser)
            GTEST_SKIP() << "cannot run a command as another user here";
    }

    QTemporaryDir dir;
    std::optional<QStringList> switchUser;
};

} // namespace

TEST_F(SetupScriptTest, InstalledAndTriggerPendingPackagesNeedNothing)
{
    writeDatabase({{"tw-installed", "installed"}, {"tw-pending", "triggers-pending"},
        {"tw-awaited", "triggers-awaited"}});
    const CapturedCommand result = runAsNobody({"tw-installed", "tw-pending", "tw-awaited"});
    EXPECT_EQ(result.code, 0) << result.all().toStdString();
    EXPECT_EQ(result.all(), "");
}

TEST_F(SetupScriptTest, WithoutRootAndSudoItNamesWhatToInstallInOneSentence)
{
    writeDatabase({{"tw-installed", "installed"}, {"tw-pending", "triggers-pending"},
        {"tw-half", "half-configured"}, {"tw-unpacked", "unpacked"}});
    const CapturedCommand result
        = runAsNobody({"tw-installed", "tw-half", "tw-pending", "tw-unpacked", "tw-absent"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
        "Tidewell needs Debian packages that are not installed; as root, run: apt-get install "
        "--no-install-recommends tw-half tw-unpacked tw-absent\n");
}
