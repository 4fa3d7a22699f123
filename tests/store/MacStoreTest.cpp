/*
 * Exercises a MacStore against a real list file in a temporary folder: reading at construction,
 * edits in memory, delayed saves, and the care taken with bytes that are not a list. The file has
 * to be in place before the store is built, because the constructor reads it. An edit changes the
 * list at once and schedules a save, so the tests either wait in the event loop for the file or
 * force the write through saveNow, the quit notification or the store's destruction. Where a
 * rewrite would leave the same bytes, the inode or the file's reappearance tells whether a save
 * took place.
 */
#include "store/MacStore.h"

#include "model/ListFile.h"
#include "support/QtPrinters.h"
#include "support/StoreFixtures.h"
#include "support/TemporaryListFile.h"
#include "support/WithoutAccessOverride.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Leaves out the ids, which differ from run to run, so that order and content can be compared with
// plain literals.
QStringList names(const QList<Mac>& macs)
{
    QStringList result;
    for (const Mac& mac : macs)
        result << mac.name;
    return result;
}

// The quit notification as QCoreApplication::exec sends it when the event loop ends.
} // namespace

// The file is a member and so outlives the stores made in a test body; a store may still write its
// pending change while it is destroyed.
class MacStoreTest : public testing::Test {
protected:
    TemporaryListFile file;
};

// Nothing changed, nothing written, not even at the quit.
TEST_F(MacStoreTest, firstStartHasAnEmptyListAndWritesNothingAtAll)
{
    MacStore store(file.options());
    EXPECT_TRUE(store.macs().isEmpty());
    EXPECT_EQ(store.settingsSelection(), SettingsItem::general());
    // A missing file is a normal first start without a hint, whereas a file that exists but is
    // empty counts as unreadable in a later test.
    EXPECT_FALSE(store.hint().has_value());
    EXPECT_TRUE(store.availability().isEmpty());
    // Runs the event loop, so that a save scheduled by mistake would get the chance to write.
    QTest::qWait(100);
    EXPECT_FALSE(file.exists());

    emitAboutToQuit();
    EXPECT_FALSE(file.exists());
}

TEST_F(MacStoreTest, readsTheListWithoutSavingIt)
{
    const QList<Mac> macs {named("Studio"), named("Mini")};
    file.write(writeMacList(macs));
    // Saving the same list again could give equal bytes, so the test compares inodes: a file
    // replaced by a new one would have another.
    const ino_t before = file.inode();

    MacStore store(file.options());
    EXPECT_EQ(store.macs(), macs);
    QTest::qWait(100);
    EXPECT_EQ(file.inode(), before);
}

// Each unreadable file goes to a backup of its own, named in the hint and in the settings' message; no
// backup ever replaces an earlier one, whatever already holds the first names.
TEST_F(MacStoreTest, anUnreadableListIsMovedAsideUnchangedBesideEarlierBackups)
{
    // Besides plain garbage, the cases cover a list cut off in the middle, an object where an
    // array belongs, an empty file, a string that is not valid UTF-8, and balanced brackets nested
    // 5000 deep.
    const QByteArray cases[] = {"macs", "\xff\xfe\x00garbage", "[{\"name\":\"Stu", "{\"macs\":[]}", "",
        "[\"\xc3\x28\"]", QByteArray(5000, '[') + QByteArray(5000, ']')};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        TemporaryListFile list;
        // With the plain backup name and number 1 both taken, the first free name is
        // macs.json.2.bak, and the second bad file below gets macs.json.3.bak.
        TemporaryListFile::write(list.backupPath(), "an older backup");
        QDir().mkpath(list.folder() + "/macs.json.1.bak"); // a folder takes a name as well
        list.write(bytes);

        {
            MacStore store(list.options());
            EXPECT_TRUE(store.macs().isEmpty());
            // The move happens during construction, so the path is already free before the first
            // change is saved.
            EXPECT_FALSE(list.exists());
            const QString moved = list.folder() + "/macs.json.2.bak";
            EXPECT_EQ(TemporaryListFile::read(moved), bytes);
            EXPECT_TRUE(store.hint().value_or(QString()).contains(moved)) << store.hint()->toStdString();
            EXPECT_EQ(store.listFileMessage(), store.hint());

            // The new list goes to the freed path and must not touch the backup.
            store.addMac();
            EXPECT_TRUE(QTest::qWaitFor([&] { return list.exists(); }, 5000));
            EXPECT_EQ(TemporaryListFile::read(moved), bytes);
        }

        // A second bad file keeps the first one's backup.
        list.write("second");
        // The inner scope has ended the first store by now, so this one alone deals with the
        // second bad file.
        MacStore again(list.options());
        EXPECT_EQ(TemporaryListFile::read(list.folder() + "/macs.json.3.bak"), "second");
        EXPECT_EQ(TemporaryListFile::read(list.folder() + "/macs.json.2.bak"), bytes);
        EXPECT_EQ(TemporaryListFile::read(list.backupPath()), "an older backup");
    }
}

// Whatever sits at the list's path and cannot be read as a list (made so for real, also as root) is
// never written over: not at the quit, not by a change; a change moves it aside first.
namespace {

// The check takes the path as an argument because the same object is looked for twice: first in
// its original place, then under the backup name.
struct UnreadableCase {
    const char* what;
    std::function<void(const QString& path)> make;
    std::function<bool(const QString& path)> unchanged;
};

const UnreadableCase unreadableCases[] = {
    {"a folder", [](const QString& path) { QDir().mkpath(path + "/inside"); },
        [](const QString& path) { return QFileInfo(path + "/inside").isDir(); }},
    {"a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
        [](const QString& path) {
            struct stat info { };
            // lstat looks at the entry without opening it; opening a FIFO for reading would block
            // until a writer came.
            return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
        }},
    {"a file that fails to read", // /proc/self/mem's first page is never mapped: read() fails with EIO
        [](const QString& path) { QFile::link("/proc/self/mem", path); },
        [](const QString& path) { return QFileInfo(path).symLinkTarget() == "/proc/self/mem"; }},
    {"a file without read permission",
        [](const QString& path) {
            // The content is a proper list, so the missing permission is the sole reason it cannot
            // be read.
            TemporaryListFile::write(path, "[{\"name\":\"Studio\"}]");
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        },
        [](const QString& path) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const bool same = TemporaryListFile::read(path) == "[{\"name\":\"Studio\"}]";
            // Takes the read permission away again, so that looking at the file does not make it
            // readable for the store's next step.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            return same;
        }},
};

} // namespace

TEST_F(MacStoreTest, aListThatCannotBeReadIsKeptUntilAChangeMovesItAside)
{
    for (const UnreadableCase& unreadable : unreadableCases) {
        SCOPED_TRACE(unreadable.what);
        TemporaryListFile list;
        unreadable.make(list.path());
        // An optional lets the store be built inside the guarded block and live on after it.
        std::optional<MacStore> store;
        {
            // Root ignores permission bits and would simply read the last case, so the guard has
            // to be in force while the constructor reads.
            const WithoutAccessOverride asUser;
            ASSERT_TRUE(asUser.ok());
            store.emplace(list.options());
        }
        EXPECT_TRUE(store->macs().isEmpty());
        const QString hint = store->hint().value_or(QString());
        EXPECT_TRUE(hint.startsWith("Couldn't read your list of Macs")) << hint.toStdString();
        EXPECT_TRUE(hint.contains(list.backupPath())) << "the hint says where it will go";
        // Unlike a file whose bytes are bad, this one stays in place after reading; the hint
        // merely announces the backup path.
        EXPECT_FALSE(QFileInfo::exists(list.backupPath()));

        emitAboutToQuit();
        EXPECT_TRUE(unreadable.unchanged(list.path())) << "the quit writes nothing over it";

        const Mac added = store->addMac();
        // Forces the order that matters: the old entry is moved to the backup first, then the new
        // list is written to the free path.
        store->saveNow();
        EXPECT_TRUE(unreadable.unchanged(list.backupPath())) << "moved aside as it was";
        EXPECT_EQ(readMacList(list.read()), QList<Mac> {added});
        const QString moved = store->hint().value_or(QString());
        EXPECT_FALSE(moved.startsWith("Couldn't")) << moved.toStdString();
        // The failure text has gone, but the hint still tells the user where the old entry went.
        EXPECT_TRUE(moved.contains(list.backupPath())) << moved.toStdString();
    }
}

// In a folder where nothing can be renamed, nothing can be moved aside: the user's bytes stay where
// they are through changes and the quit, and the hint says why nothing is saved.
TEST_F(MacStoreTest, anUnreadableListThatCannotBeMovedAsideIsNeverReplaced)
{
    // The length is given because the text contains a null byte: 2 brackets, the null and 8 more
    // characters make 11. Without it the array would end after the brackets and be a plain empty
    // list.
    const QByteArray notAList = QByteArray("[]\0and more", 11);
    const QByteArray cases[] = {notAList, "macs"};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        TemporaryListFile list;
        list.write(bytes);
        const auto writable = QFile::permissions(list.folder());
        // Renaming or creating an entry needs write permission on the folder, not on the file. The
        // execute bit stays, since without it the file could not even be reached.
        QFile::setPermissions(list.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Declared before the store, so it is still in force when the store is destroyed at the
        // end of the round.
        const WithoutAccessOverride asUser;
        ASSERT_TRUE(asUser.ok());
        MacStore store(list.options());
        EXPECT_TRUE(store.macs().isEmpty());
        const QString hint = store.hint().value_or(QString());
        EXPECT_TRUE(hint.startsWith("Couldn't read your list of Macs")) << hint.toStdString();

        store.addMac();
        store.saveNow();
        const QString failure = store.hint().value_or(QString());
        EXPECT_TRUE(failure.startsWith("Couldn't save your list of Macs: ")) << failure.toStdString();
        // The hint changes from the failed reading to the failed save and carries the system's
        // reason, EACCES.
        EXPECT_TRUE(failure.contains(qt_error_string(EACCES))) << failure.toStdString();
        EXPECT_EQ(store.listFileMessage(), failure) << "said in the settings too";
        emitAboutToQuit();
        EXPECT_EQ(list.read(), bytes);
        EXPECT_FALSE(QFileInfo::exists(list.backupPath()));

        // Once the way is clear, the next change moves the bytes aside and saves.
        QFile::setPermissions(list.folder(), writable);
        // The records added while saving was impossible are still in memory, so this save writes
        // them together with the new one.
        store.addMac();
        store.saveNow();
        EXPECT_EQ(TemporaryListFile::read(list.backupPath()), bytes);
        EXPECT_EQ(readMacList(list.read()), store.macs());
    }
}

TEST_F(MacStoreTest, theDefaultListLivesInTheDataFolderWhichIsCreated)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Two levels below the temporary folder, to show that missing parents are created along with
    // the last folder.
    const QString dataHome = file.folder() + "/data/home";
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString path = MacStore::defaultListFilePath();
    // Put back right after the call, since the environment is shared by the whole process and
    // later tests.
    qputenv("XDG_DATA_HOME", saved);

    EXPECT_EQ(path, dataHome + "/Tidewell/macs.json");
    EXPECT_TRUE(QFileInfo(dataHome + "/Tidewell").isDir());
}

TEST_F(MacStoreTest, addMacAppendsADefaultRecordSelectsItAndSavesIt)
{
    file.write(writeMacList({named("Studio")}));
    MacStore store(file.options());
    QSignalSpy macsChanged(&store, &MacStore::macsChanged);
    QSignalSpy selectionChanged(&store, &MacStore::settingsSelectionChanged);

    // The returned record carries the new id, which callers need in order to update or remove it
    // later.
    const Mac added = store.addMac();
    EXPECT_EQ(store.macs().size(), 2);
    EXPECT_EQ(store.macs().last(), added);
    EXPECT_EQ(added.symbol, "desktopcomputer");
    EXPECT_EQ(store.settingsSelection(), SettingsItem::mac(added.id));
    EXPECT_EQ(macsChanged.count(), 1);
    EXPECT_EQ(selectionChanged.count(), 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == store.macs(); }, 5000));
}

TEST_F(MacStoreTest, removeMacRemovesTheRecordAndSelectsGeneral)
{
    const Mac studio = named("Studio");
    const Mac mini = named("Mini");
    file.write(writeMacList({studio, mini}));
    MacStore store(file.options());
    // General is the selection at the start, so another one is chosen first; otherwise the check
    // after the removal would prove nothing.
    store.setSettingsSelection(SettingsItem::guide());
    QSignalSpy macsChanged(&store, &MacStore::macsChanged);

    store.removeMac(studio.id);
    EXPECT_EQ(store.macs(), QList<Mac> {mini});
    EXPECT_EQ(store.settingsSelection(), SettingsItem::general());
    EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == store.macs(); }, 5000));

    // Removing an unknown id still publishes the list and saves it.
    QFile::remove(file.path());
    store.removeMac(QUuid::createUuid());
    EXPECT_EQ(store.macs(), QList<Mac> {mini});
    // One notification for each call, the one with the unknown id included. updateMac differs
    // here: it stays silent for an unknown id.
    EXPECT_EQ(macsChanged.count(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, 5000));
}

// Records that share an id (copied by hand, merged by a sync client) all stay, in order, each with an
// id of its own: the same one on every reading until a save writes it, so each is edited and removed
// on its own.
TEST_F(MacStoreTest, recordsThatShareAnIdStayApartAndAreEditedEachOnItsOwn)
{
    const Mac studio = named("Studio");
    // Copying a record copies its id, which makes three of the four records in the file share one.
    Mac copy = studio;
    copy.name = "Studio copy";
    Mac third = studio;
    third.name = "Studio third";
    file.write(writeMacList({studio, named("Mini"), copy, third}));

    MacStore store(file.options());
    EXPECT_EQ(names(store.macs()), QStringList({"Studio", "Mini", "Studio copy", "Studio third"}));
    QSet<QUuid> ids;
    for (const Mac& mac : store.macs())
        ids.insert(mac.id);
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(store.macs()[0].id, studio.id) << "the first keeps its id";
    // Nothing has been saved yet, so both stores read the same file. Ids drawn at random on each
    // reading would differ here.
    EXPECT_EQ(MacStore(file.options()).macs(), store.macs()) << "another reading gives the same ids";

    // With a shared id, the update would hit the first record, Studio, instead of this one. The
    // distinct ids let index 2 be renamed and index 3 be removed.
    Mac renamed = store.macs()[2];
    renamed.name = "Studio 2";
    store.updateMac(renamed);
    store.removeMac(store.macs()[3].id);
    EXPECT_EQ(names(store.macs()), QStringList({"Studio", "Mini", "Studio 2"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == store.macs(); }, 5000))
        << "the new ids are saved";
}

// The destination counts positions in the list as it was before the move: moving A from 0 to 2
// puts it before C and gives B, A, C, D. Several records keep their order in the list, not that of
// the offsets, so 3 and 0 moved to 4 give B, C, A, D.
TEST_F(MacStoreTest, moveMacsMovesTheRecordsBeforeTheDestination)
{
    const struct {
        QList<int> from;
        int to;
        QStringList expected;
    } cases[] = {
        {{0}, 2, {"B", "A", "C", "D"}}, {{0}, 4, {"B", "C", "D", "A"}}, {{3}, 0, {"D", "A", "B", "C"}},
        {{2}, 1, {"A", "C", "B", "D"}}, {{1, 3}, 0, {"B", "D", "A", "C"}}, {{3, 0}, 4, {"B", "C", "A", "D"}},
        {{0, 2}, 2, {"B", "A", "C", "D"}}, {{1, 2}, 2, {"A", "B", "C", "D"}},
        {{1, 2}, 3, {"A", "B", "C", "D"}}, {{}, 0, {"A", "B", "C", "D"}},
        {{0, 0}, 2, {"B", "A", "C", "D"}}, // a repeated offset moves once
        {{9, -1}, 0, {"A", "B", "C", "D"}}, // offsets outside the list are ignored
        {{0}, 99, {"B", "C", "D", "A"}}, // a destination past the end means the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to);
        MacStore store(file.options());
        store.setMacs({named("A"), named("B"), named("C"), named("D")});
        QSignalSpy macsChanged(&store, &MacStore::macsChanged);
        store.moveMacs(c.from, c.to);
        EXPECT_EQ(names(store.macs()), c.expected);
        // One notification per call, also where the order ends up as it was, as with no offsets at
        // all.
        EXPECT_EQ(macsChanged.count(), 1);
    }
}

TEST_F(MacStoreTest, updateMacReplacesTheFirstRecordWithTheIdOnly)
{
    const Mac studio = named("Studio");
    MacStore store(file.options());
    // Set directly, the list keeps both records with the same id; giving them separate ids belongs
    // to reading a file.
    store.setMacs({studio, named("Mini"), studio});
    // Writes the starting list now, so the later wait is for the save that updateMac schedules.
    store.saveNow();
    QSignalSpy macsChanged(&store, &MacStore::macsChanged);

    Mac renamed = studio;
    renamed.name = "Studio 2";
    store.updateMac(renamed);
    EXPECT_EQ(names(store.macs()), QStringList({"Studio 2", "Mini", "Studio"}));
    EXPECT_EQ(macsChanged.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == store.macs(); }, 5000));

    const ino_t before = file.inode();
    // This record has a fresh id that is not in the list. It is not added, nothing is published
    // and no save follows.
    store.updateMac(named("Gone"));
    EXPECT_EQ(names(store.macs()), QStringList({"Studio 2", "Mini", "Studio"}));
    EXPECT_EQ(macsChanged.count(), 1);
    QTest::qWait(100);
    EXPECT_EQ(file.inode(), before);
}

TEST_F(MacStoreTest, writingThroughThePropertySchedulesASave)
{
    MacStore store(file.options());
    const QList<Mac> macs {named("Studio")};
    // setProperty returns true only for a declared property whose value could be converted, so the
    // assertion also covers the registration of the list type.
    ASSERT_TRUE(store.setProperty("macs", QVariant::fromValue(macs)));
    EXPECT_EQ(store.macs(), macs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == macs; }, 5000));
}

// The delay is long against the pauses between edits, so a slow machine cannot split the burst.
TEST_F(MacStoreTest, aBurstOfEditsIsWrittenOnceAfterTheLastOne)
{
    // The five edits come about 100 ms apart, some 500 ms in all, so the 1500 ms delay cannot run
    // out between them unless it fails to restart.
    const auto delay = 1500ms;
    MacStore store(file.options(delay));
    Mac mac = store.addMac();
    QElapsedTimer sinceLastEdit;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(100);
        mac.name = QString::number(i);
        store.updateMac(mac);
        // Restarted in each round, so in the end it counts from the last edit.
        sinceLastEdit.start();
    }
    EXPECT_FALSE(file.exists());

    ASSERT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, 20000));
    // For 1500 ms the bound is 1350 ms. A delay counted from the first edit would end about 500 ms
    // too early and fail.
    EXPECT_GE(sinceLastEdit.elapsed(), 0.9 * delay.count()); // coarse timers may fire up to 5 % early
    EXPECT_EQ(readMacList(file.read()), store.macs());
    const ino_t written = file.inode();
    // Twice the delay is enough for a leftover second save to run and replace the file.
    QTest::qWait(2 * delay.count());
    EXPECT_EQ(file.inode(), written);
}

TEST_F(MacStoreTest, theQuitWritesThePendingChangeAtOnceAndOnlyOnce)
{
    const auto delay = 1000ms;
    MacStore store(file.options(delay));
    store.addMac();
    // Still well inside the 1000 ms delay, so the write checked next comes from the quit and not
    // from the timer.
    QTest::qWait(100);

    emitAboutToQuit();
    EXPECT_EQ(readMacList(file.read()), store.macs());
    const ino_t written = file.inode();
    // Waits past the moment when the original timer would have fired; the quit save must have
    // cancelled it or left it nothing to write.
    QTest::qWait(2 * delay.count());
    EXPECT_EQ(file.inode(), written);
}

TEST_F(MacStoreTest, aStoreThatGoesAwayKeepsItsPendingChange)
{
    QList<Mac> macs;
    {
        MacStore store(file.options(10s));
        store.addMac();
        // Copied out because the comparison comes after the store has gone.
        macs = store.macs();
    }
    // The block ends long before the 10 s delay, and no event loop runs in it, so the destructor
    // must have written the file.
    EXPECT_EQ(readMacList(file.read()), macs);
}

TEST_F(MacStoreTest, hintAndSelectionNotifyOnlyOnChange)
{
    MacStore store(file.options());
    QSignalSpy hintChanged(&store, &MacStore::hintChanged);
    QSignalSpy selectionChanged(&store, &MacStore::settingsSelectionChanged);

    store.setHint(QStringLiteral("Check the address"));
    store.setHint(QStringLiteral("Check the address"));
    store.setHint(std::nullopt);
    store.setSettingsSelection(SettingsItem::general());
    store.setSettingsSelection(SettingsItem::guide());
    store.setSettingsSelection(std::nullopt);
    // Two of the three calls count: the first text and its removal. Repeating the same text is no
    // change.
    EXPECT_EQ(hintChanged.count(), 2);
    // General is already selected at the start and gives no signal; the guide and then no
    // selection make two.
    EXPECT_EQ(selectionChanged.count(), 2);
    EXPECT_FALSE(store.settingsSelection().has_value());
}
