// The XDG autostart login item against real temporary config folders; entries are checked with the
// desktop's own tools (desktop-file-validate, and gio launching what the entry names).
#include "platform/XdgAutostartLoginItems.h"

#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/WithoutAccessOverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Status = LoginItems::Status;

// Exercises the autostart entry that switches the program on at login: registerItem writes it,
// unregisterItem removes or masks it, refreshIfEnabled rewrites it, and status reads the result
// back. The fixture sends the user's and the system's configuration folders to a temporary
// directory, so both layers can be set up as files. Most checks read the entry's raw text through
// readAll, which returns an empty array when the file cannot be opened, so a missing entry fails a
// search for text. Two further tools judge the entry from outside: a validator and the desktop's
// launcher.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class XdgAutostartLoginItemsTest : public ::testing::Test {
protected:
    // The environment must be redirected before a test touches the login item, or it would work on
    // the real configuration of whoever runs the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedHome = qgetenv("XDG_CONFIG_HOME");
        m_savedDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        qputenv("XDG_CONFIG_DIRS", systemDir().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_savedHome);
        qputenv("XDG_CONFIG_DIRS", m_savedDirs);
    }

    QString configHome() const { return m_root.filePath("config"); }
    QString systemDir() const { return m_root.filePath("etc-xdg"); }
    QString userEntry() const { return configHome() + "/autostart/com.cobaltreed.Tidewell.desktop"; }
    QString systemEntry() const { return systemDir() + "/autostart/com.cobaltreed.Tidewell.desktop"; }
    QString binary() const { return m_root.filePath("bin/tidewell"); }

    QTemporaryDir m_root;
    QByteArray m_savedHome;
    QByteArray m_savedDirs;
};

TEST_F(XdgAutostartLoginItemsTest, EnableWritesAValidEntryAndDisableRemovesIt)
{
    // Nothing is ever created at binary(), so the enabled status below rests on the entry alone
    // and not on the program being there.
    XdgAutostartLoginItems items(binary());
    EXPECT_EQ(items.status(), Status::notRegistered);

    EXPECT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.status(), Status::enabled);
    const QByteArray entry = readAll(userEntry());
    // The newlines on both sides make this match a whole line. Exec holds a quoted argument
    // followed by the flag, while TryExec holds the bare path without quotes.
    EXPECT_TRUE(entry.contains("\nExec=\"" + binary().toUtf8() + "\" --autostart\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nTryExec=" + binary().toUtf8() + "\n")) << entry.constData();
    EXPECT_FALSE(entry.contains("Hidden"));
    QByteArray complaints;
    EXPECT_EQ(runCommand("desktop-file-validate", {userEntry()}, &complaints), 0) << complaints.constData();

    EXPECT_EQ(items.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(userEntry()));
    EXPECT_EQ(items.status(), Status::notRegistered);
}

TEST_F(XdgAutostartLoginItemsTest, DisablingWhatIsNotRegisteredIsAnError)
{
    XdgAutostartLoginItems items(binary());
    const std::optional<QString> error = items.unregisterItem();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(QFile::exists(userEntry()));

    // A hidden entry already means "off", so switching it off again is the same error as having no
    // entry.
    writeFile(userEntry(), "[Desktop Entry]\nType=Application\nName=Tidewell\nExec=tidewell\nHidden=true\n");
    EXPECT_EQ(items.status(), Status::notRegistered);
    EXPECT_TRUE(items.unregisterItem().has_value());
}

TEST_F(XdgAutostartLoginItemsTest, ASystemWideEntryCountsAndIsMaskedWhenSwitchedOff)
{
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nName=Tidewell\nExec=/usr/bin/tidewell\n");
    XdgAutostartLoginItems items(binary());
    EXPECT_EQ(items.status(), Status::enabled);

    // Deleting a user file could not switch this off, since the system entry would still apply.
    // The item is turned off by writing a user entry of the same name with Hidden=true, which
    // takes precedence.
    EXPECT_EQ(items.unregisterItem(), std::nullopt);
    EXPECT_EQ(items.status(), Status::notRegistered);
    EXPECT_TRUE(readAll(userEntry()).contains("\nHidden=true\n"));
    EXPECT_TRUE(QFile::exists(systemEntry())) << "the system's file is not ours to delete";

    // Registering again has to replace the masking entry; a leftover Hidden line would keep the
    // item off.
    EXPECT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.status(), Status::enabled);
    EXPECT_FALSE(readAll(userEntry()).contains("Hidden"));
}

// The session's autostart cannot start what it cannot read, so such an entry of ours is not "on" (and
// masks a system-wide one, as a hidden entry does). The app finder follows the same rule.
TEST_F(XdgAutostartLoginItemsTest, AHiddenOrUnreadableUserEntryIsNotRegistered)
{
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nName=Tidewell\nExec=/usr/bin/tidewell\n");
    const QByteArray shown = "[Desktop Entry]\nType=Application\nName=Tidewell\nExec=tidewell\n";
    // Each case puts something at the user's path that must hide the enabled system entry. The
    // FIFO matters because a plain blocking open for reading would wait for a writer, so status
    // has to answer without hanging.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Hidden with spaces", [&] { writeFile(userEntry(), shown + "Hidden = true\n"); }},
        {"a FIFO", [&] { ::mkfifo(QFile::encodeName(userEntry()), 0600); }},
        {"no read permission", [&] {
             writeFile(userEntry(), shown);
             QFile::setPermissions(userEntry(), QFileDevice::WriteOwner);
         }},
    };
    // mkfifo does not create parent folders, so the autostart folder has to exist beforehand.
    QDir().mkpath(configHome() + "/autostart");
    XdgAutostartLoginItems items(binary());
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        const WithoutAccessOverride asUser;
        ASSERT_TRUE(asUser.ok());
        EXPECT_EQ(items.status(), Status::notRegistered);
        // The next case needs a free path: mkfifo fails on an existing file, and opening a
        // leftover FIFO for writing could block.
        QFile::remove(userEntry());
    }
}

// A file-size limit cuts the write short as a full disk does; the child process takes the limit. The
// entry that was there stays whole and the failure is reported.
TEST_F(XdgAutostartLoginItemsTest, AWriteCutShortKeepsThePreviousEntryAndSaysSo)
{
    ASSERT_EQ(XdgAutostartLoginItems(binary()).registerItem(), std::nullopt);
    const QByteArray previous = readAll(userEntry());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit cannot be raised again without privilege, so it is set in a child that leaves
    // through _exit, skipping the exit handlers it inherited from the test program.
    if (child == 0) {
        // By default this signal kills the process at the limit; ignored, it lets the write fail
        // with EFBIG, which the code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Half the old size is certain to be too small, because the new entry names a longer path.
        // With a previous entry of 200 bytes the write would stop at 100.
        const rlimit limit {rlim_t(previous.size() / 2), rlim_t(previous.size() / 2)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(100);
        // The changed path makes an entry that was replaced by mistake differ from the previous
        // one. The child's status carries the result: 0 for a reported EFBIG, 1 for anything else,
        // 100 if the limit could not be set.
        const std::optional<QString> error = XdgAutostartLoginItems(binary() + "-moved").registerItem();
        ::_exit(error && error->contains(qt_error_string(EFBIG)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported: " << status;
    EXPECT_EQ(readAll(userEntry()), previous);
    // Hidden files are listed too, so a partly written temporary file left behind would show up
    // here.
    EXPECT_EQ(QDir(configHome() + "/autostart").entryList(QDir::Files | QDir::Hidden),
        QStringList {"com.cobaltreed.Tidewell.desktop"});
}

TEST_F(XdgAutostartLoginItemsTest, AFolderThatCannotBeCreatedIsReported)
{
    // A regular file holds the folder's name, so creating the folder fails even for root.
    writeFile(configHome() + "/autostart", "a file where the folder should be");
    XdgAutostartLoginItems items(binary());
    const std::optional<QString> error = items.registerItem();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains("autostart")) << error->toStdString();
    EXPECT_EQ(items.status(), Status::notRegistered);
}

TEST_F(XdgAutostartLoginItemsTest, RefreshRewritesOnlyAnEnabledEntryOfOurOwn)
{
    XdgAutostartLoginItems(binary()).registerItem();
    const QString moved = m_root.filePath("elsewhere/tidewell");
    XdgAutostartLoginItems afterMove(moved);
    // The entry still names the old path; refreshing through the object that knows the new one
    // must bring it up to date.
    afterMove.refreshIfEnabled();
    EXPECT_TRUE(readAll(userEntry()).contains("\nTryExec=" + moved.toUtf8() + "\n"));

    afterMove.unregisterItem();
    afterMove.refreshIfEnabled();
    EXPECT_FALSE(QFile::exists(userEntry())) << "refreshing must not switch the item on";
}

// A path with blanks and every character that Exec quoting reserves: the desktop's launcher must start
// exactly that file, telling it that it starts at login. The recording script writes the path it was
// started as and its arguments.
TEST_F(XdgAutostartLoginItemsTest, TheDesktopLaunchesExactlyTheBinaryNamedInTheEntry)
{
    const QStringList names {"tidewell", "Tide well", "a$b\"c`d\\e'f;g&h"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_root.filePath("bin dir/" + name);
        const QString record = m_root.filePath("launched");
        QFile::remove(record);
        writeFile(path, "#!/bin/sh\nprintf '%s %s' \"$0\" \"$*\" > '" + record.toUtf8() + "'\n");
        // The execute permission is needed both for the start and because TryExec names this file:
        // a launcher may ignore an entry whose TryExec is not executable.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        XdgAutostartLoginItems items(path);
        ASSERT_EQ(items.registerItem(), std::nullopt);
        QByteArray complaints;
        EXPECT_EQ(runCommand("desktop-file-validate", {userEntry()}, &complaints), 0)
            << complaints.constData();
        ASSERT_EQ(runCommand("gio", {"launch", userEntry()}), 0);
        // The shell creates the record file before printf fills it, and gio may return earlier
        // still, so the wait is for content and not just for the file.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(record) && !readAll(record).isEmpty(); }, 10000));
        EXPECT_EQ(QString::fromUtf8(readAll(record)), path + " --autostart");
    }
}

TEST(DesktopEntryQuoting, PercentSignsAndControlCharactersAreEscaped)
{
    // A single percent sign starts a field code such as %f in an Exec line, so a literal one is
    // doubled.
    EXPECT_EQ(desktopExecArgument("/opt/100%/tidewell"), "\"/opt/100%%/tidewell\"");
    EXPECT_EQ(desktopExecArgument("/a\\b"), "\"/a\\\\\\\\b\""); // \ → \\ (quoting) → \\\\ (string)
    // Only the string layer applies here, so one backslash becomes two, not the four that an Exec
    // argument needs.
    EXPECT_EQ(desktopStringValue("a\nb\tc\rd\\e"), "a\\nb\\tc\\rd\\\\e");
}

} // namespace
