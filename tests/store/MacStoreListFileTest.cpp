// The list file as other programs and the system leave it: replaced while the store runs (by real
// processes, as a sync client or an editor does it), too large to read, temporary files of a killed
// save, and who may read what the store writes.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/StoreFixtures.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace std::chrono_literals;

namespace {

// Another program writing the list: a sync client puts a new file in place by rename, an editor
// writes over the old one.
struct Writer {
    const char* what;
    const char* script; // $0 the list file, $1 the new bytes
};

const Writer writers[] = {
    {"a rename over the file", R"(printf %s "$1" > "$0.part" && mv -f "$0.part" "$0")"},
    {"a write into the file", R"(printf %s "$1" > "$0")"},
};

void writeAsAnotherProgram(const Writer& writer, const QString& path, const QByteArray& bytes)
{
    ASSERT_EQ(runCommand("sh", {"-c", writer.script, path, QString::fromUtf8(bytes)}), 0);
}

mode_t permissionsOf(const QString& path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(MacStoreListFile, aListAnotherProgramWroteIsFollowedAndNeverWrittenOver)
{
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        TemporaryListFile file;
        const Mac studio = named("Studio");
        file.write(writeMacList({studio, named("Mini")}));
        MacStore store(file.options());
        QSignalSpy macsChanged(&store, &MacStore::macsChanged);

        Mac renamed = studio;
        renamed.name = "Studio upstairs";
        const QByteArray theirs = writeMacList({renamed, named("Office")});
        writeAsAnotherProgram(writer, file.path(), theirs);
        ASSERT_TRUE(macsChanged.wait(10000));
        EXPECT_EQ(store.macs(), readMacList(theirs));
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_FALSE(store.hint().has_value());

        emitAboutToQuit();
        EXPECT_EQ(file.read(), theirs) << "nothing changed here, so nothing is written";
    }
}

// With an edit still waiting for its save, theirs goes to a backup and ours is saved, and the store
// says where theirs is: when the folder's change arrives, and when the quit comes first.
TEST(MacStoreListFile, editsPendingOverAnotherProgramsListAreSavedWithTheirsKept)
{
    for (const bool quitFirst : {false, true}) {
        SCOPED_TRACE(quitFirst ? "the quit comes first" : "the change is seen first");
        TemporaryListFile file;
        MacStoreOptions options = file.options(1h);
        if (quitFirst)
            options.reloadDelay = 1h;
        const Mac studio = named("Studio");
        file.write(writeMacList({studio}));
        MacStore store(options);
        QSignalSpy told(&store, &MacStore::listFileMessageChanged);

        Mac ours = studio;
        ours.name = "Ours";
        store.updateMac(ours);
        const QByteArray theirs = writeMacList({named("Theirs")});
        writeAsAnotherProgram(writers[0], file.path(), theirs);
        if (quitFirst)
            emitAboutToQuit();
        else
            ASSERT_TRUE(told.wait(10000));

        EXPECT_EQ(readMacList(file.read()), QList<Mac> {ours});
        EXPECT_EQ(TemporaryListFile::read(file.backupPath()), theirs);
        const QString message = store.listFileMessage().value_or(QString());
        EXPECT_TRUE(message.contains(file.backupPath())) << message.toStdString();
        EXPECT_EQ(store.hint(), store.listFileMessage());
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
}

TEST(MacStoreListFile, anUnreadableFileFromAnotherProgramIsMovedAsideAndTheListWrittenAgain)
{
    TemporaryListFile file;
    const QList<Mac> macs {named("Studio")};
    file.write(writeMacList(macs));
    MacStore store(file.options());
    QSignalSpy told(&store, &MacStore::listFileMessageChanged);

    writeAsAnotherProgram(writers[0], file.path(), "{\"half\":");
    ASSERT_TRUE(told.wait(10000));
    EXPECT_EQ(store.macs(), macs);
    EXPECT_EQ(readMacList(file.read()), macs);
    EXPECT_EQ(TemporaryListFile::read(file.backupPath()), "{\"half\":");
    EXPECT_TRUE(store.listFileMessage().value_or(QString()).contains(file.backupPath()));
}

// What could not be read and was kept is gone: nothing is left to move aside, and the next change saves.
TEST(MacStoreListFile, aKeptUnreadableFileThatAnotherProgramRemovesIsForgotten)
{
    TemporaryListFile file;
    ASSERT_EQ(::mkfifo(QFile::encodeName(file.path()).constData(), 0600), 0);
    MacStore store(file.options());
    ASSERT_TRUE(store.listFileMessage().has_value());
    QSignalSpy told(&store, &MacStore::listFileMessageChanged);

    ASSERT_EQ(runCommand("rm", {file.path()}), 0);
    ASSERT_TRUE(told.wait(10000));
    EXPECT_FALSE(store.listFileMessage().has_value());
    EXPECT_FALSE(store.hint().has_value());
    store.addMac();
    store.saveNow();
    EXPECT_EQ(readMacList(file.read()), store.macs());
    EXPECT_FALSE(store.hint().has_value());
}

// Read in full, a file this size would have the panel lay out a name of millions of characters.
TEST(MacStoreListFile, aFileLargerThanTheBoundIsNotReadAndLeftAsItIs)
{
    TemporaryListFile file;
    file.write("[{\"name\":\"");
    QFile(file.path()).resize(qint64(maxListFileBytes) + 1);
    const ino_t inode = file.inode();
    {
        MacStore store(file.options());
        EXPECT_TRUE(store.macs().isEmpty());
        const QString hint = store.hint().value_or(QString());
        EXPECT_TRUE(hint.contains("larger than 4 MB")) << hint.toStdString();
        EXPECT_TRUE(hint.contains(file.backupPath())) << hint.toStdString();
        EXPECT_EQ(store.listFileMessage(), store.hint());
        emitAboutToQuit();
    }
    EXPECT_EQ(file.inode(), inode);
    EXPECT_EQ(QFileInfo(file.path()).size(), qint64(maxListFileBytes) + 1);
}

// Only our own pattern, and only files that no save in progress can still be using.
TEST(MacStoreListFile, temporaryFilesLeftByAKilledSaveAreRemovedAtStart)
{
    TemporaryListFile file;
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {"macs.json.tmp-123", true, true},
        {"macs.json.tmp-456", false, false}, // a save of another copy may be writing it right now
        {"macs.json.tmp-12x", true, false},
        {"macs.json.tmp-", true, false},
        {"notes.json.tmp-1", true, false},
        {"macs.json.bak", true, false},
    };
    for (const auto& c : cases) {
        const QString path = file.folder() + "/" + c.name;
        TemporaryListFile::write(path, "[");
        if (c.old) {
            const utimbuf hourAgo {time(nullptr) - 3600, time(nullptr) - 3600};
            ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &hourAgo), 0);
        }
    }
    MacStore store(file.options());
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(file.folder() + "/" + c.name), !c.removed) << c.name;
}

// The list holds user names and hosts: a new file is for its owner only, and a stricter mode stays.
TEST(MacStoreListFile, theListIsReadableByItsOwnerOnly)
{
    const struct {
        const char* what;
        std::optional<mode_t> before;
        mode_t after;
    } cases[] = {{"a new list", std::nullopt, 0600}, {"a list anyone could read", 0644, 0600},
        {"a read-only list", 0400, 0400}};
    const mode_t savedMask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryListFile file;
        if (c.before) {
            file.write("[]");
            ::chmod(QFile::encodeName(file.path()).constData(), *c.before);
        }
        MacStore store(file.options());
        store.addMac();
        store.saveNow();
        EXPECT_EQ(readMacList(file.read()), store.macs());
        EXPECT_EQ(permissionsOf(file.path()), c.after);
    }
    ::umask(savedMask);
}
