// Finding and starting the VPN client in a private XDG environment with recording stand-ins.
#include "platform/XdgAppFinder.h"

#include "support/QtPrinters.h"
#include "support/TestFiles.h"
#include "support/WithoutAccessOverride.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives XdgAppFinder through find and launch, with XDG_DATA_HOME, XDG_DATA_DIRS and the front of
// PATH pointing into a temporary folder. Each test first writes the desktop entries or commands it
// needs, then compares the path that find returns. What launch starts is a script that appends a
// line to a shared record file, and the tests wait for that line because the started program runs
// on its own.
const QString identifier = QStringLiteral("io.tailscale.ipn.macos");

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body overwrites it.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array for an unset variable and for an empty one, so m_had
        // decides whether to restore or to unset.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

class XdgAppFinderTest : public testing::Test {
protected:
    QString home() const { return root.filePath("home"); }
    QString system() const { return root.filePath("system"); }
    QString bin() const { return root.filePath("bin"); }
    QString record() const { return root.filePath("launched.txt"); }

    // The argument "desktop-entry" in the Exec line shows in the record that the start came
    // through the entry. Lines in extra land in the same group, since nothing follows them.
    void addEntry(const QString& dataDir, const QByteArray& extra = {})
    {
        writeFile(dataDir + "/applications/" + identifier + ".desktop",
            "[Desktop Entry]\nType=Application\nName=Tailscale\nExec=" + recorder().toUtf8()
                + " desktop-entry\n" + extra);
    }
    void addTailscaleCommand() { writeFile(bin() + "/tailscale", recorderScript(), true); }
    QString recorder() const { return bin() + "/recorder"; }
    QByteArray recorderScript() const
    {
        return "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + record().toUtf8() + "'\n";
    }

    // Polls for up to 10 seconds and returns every line read, not just the expected number, so a
    // surplus launch already recorded makes the caller's comparison fail.
    QStringList launched(int expected)
    {
        QStringList lines;
        const bool complete = QTest::qWaitFor(
            [&] {
                QFile file(record());
                lines = file.open(QIODevice::ReadOnly)
                    ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                    : QStringList();
                return lines.size() >= expected;
            },
            10000);
        EXPECT_TRUE(complete) << "only " << lines.size() << " launches recorded";
        return lines;
    }

    void SetUp() override { writeFile(recorder(), recorderScript(), true); }

    // Must stay the first member: the initialisers below build their paths from it, and it is
    // destroyed last, after the environment is restored.
    QTemporaryDir root;
    ScopedEnv dataHome {"XDG_DATA_HOME", home()};
    ScopedEnv dataDirs {"XDG_DATA_DIRS", system()};
    ScopedEnv path {"PATH", bin() + ":/usr/bin:/bin"};
    XdgAppFinder finder;
};

TEST_F(XdgAppFinderTest, nothingInstalledFindsNothing)
{
    EXPECT_EQ(finder.find(identifier), std::nullopt);
}

TEST_F(XdgAppFinderTest, desktopEntriesAreFoundInDataHomeBeforeDataDirs)
{
    addEntry(system());
    EXPECT_EQ(finder.find(identifier), system() + "/applications/" + identifier + ".desktop");
    addEntry(home());
    EXPECT_EQ(finder.find(identifier), home() + "/applications/" + identifier + ".desktop");
}

TEST_F(XdgAppFinderTest, aHiddenEntryInDataHomeMasksTheSystemOne)
{
    addEntry(system());
    addEntry(home(), "Hidden=true\n");
    EXPECT_EQ(finder.find(identifier), std::nullopt);
}

// Spaces around "=" are allowed; an entry that cannot be read (no read permission, even as root) is as
// good as deleted, the same rule the login item follows.
TEST_F(XdgAppFinderTest, aHiddenOrUnreadableEntryInDataHomeMasksTheSystemOne)
{
    addEntry(system());
    const QString entry = home() + "/applications/" + identifier + ".desktop";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Hidden with spaces", [&] { addEntry(home(), "Hidden = true\n"); }},
        {"no read permission", [&] {
             addEntry(home());
             // The file still exists but cannot be opened for reading; the finder must stop there
             // instead of going on to the readable system entry.
             QFile::setPermissions(entry, QFileDevice::WriteOwner);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        // Held during the lookup, because root could otherwise read the file despite its
        // permissions and the case would prove nothing.
        const WithoutAccessOverride asUser;
        ASSERT_TRUE(asUser.ok());
        EXPECT_EQ(finder.find(identifier), std::nullopt);
        QFile::remove(entry);
    }
}

TEST_F(XdgAppFinderTest, theTailscaleCommandStandsForBothIdentifiersAndStartsItsTray)
{
    addTailscaleCommand();
    EXPECT_EQ(finder.find(QStringLiteral("io.tailscale.ipn.macsys")), bin() + "/tailscale");
    // The command stands in for the known identifiers only, not for whatever is asked.
    EXPECT_EQ(finder.find(QStringLiteral("com.example.other")), std::nullopt);

    ASSERT_TRUE(finder.launch(*finder.find(identifier)));
    EXPECT_EQ(launched(1), QStringList {"tailscale systray"});
}

TEST_F(XdgAppFinderTest, aDesktopEntryIsStartedByItsExecLine)
{
    addEntry(home());
    ASSERT_TRUE(finder.launch(*finder.find(identifier)));
    EXPECT_EQ(launched(1), QStringList {"recorder desktop-entry"});
}
