// Saves that the system refuses, each made to fail for real (these tests also run as root, which
// ignores permission bits): a folder that is a file, a read-only mount, a file-size limit as a full disk.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/StoreFixtures.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

namespace {

const QString failurePrefix = QStringLiteral("Couldn't save your list of Macs: ");

// Hidden files are listed too, so a temporary file left behind under a dot name would show up.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// A plain file stands where the list's parent folder belongs, so the system answers ENOTDIR, to
// root as well.
TEST(MacStoreSaveFailure, aFolderThatIsAFileFailsWithTheReasonAndTheNextChangeTriesAgain)
{
    TemporaryListFile temp;
    const QString folder = temp.folder() + "/Tidewell";
    TemporaryListFile::write(folder, "not a folder");
    MacStoreOptions options = temp.options();
    options.listFile = folder + "/macs.json";

    MacStore store(options);
    store.addMac();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.hint().has_value(); }, 5000));
    EXPECT_EQ(*store.hint(), failurePrefix + qt_error_string(ENOTDIR));
    EXPECT_EQ(store.macs().size(), 1);

    QFile::remove(folder);
    QDir().mkpath(folder);
    // This change, not the repaired folder, sets off the new attempt. The file must then hold both
    // records, the one from the failed save included.
    store.addMac();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.hint().has_value(); }, 5000)) << "the failure is over";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readMacList(TemporaryListFile::read(*options.listFile)) == store.macs(); }, 5000));
}

TEST(MacStoreSaveFailure, aFullDiskKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    TemporaryListFile temp;
    const QByteArray previous = writeMacList({named("Studio")});
    temp.write(previous);
    MacStore store(temp.options());
    // Twenty more records make the new list longer than the limit set below, which is the size of
    // the old file. No event loop runs before saveNow, so the delayed save cannot write them
    // first.
    for (int i = 0; i < 20; ++i)
        store.addMac();

    // A file-size limit makes the write fail with EFBIG as a full disk fails with ENOSPC.
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Just the soft limit goes down, because an unprivileged process could not raise a lowered
    // hard limit again.
    limited.rlim_cur = rlim_t(previous.size());
    setrlimit(RLIMIT_FSIZE, &limited);
    store.saveNow();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    ASSERT_TRUE(store.hint().has_value());
    EXPECT_EQ(*store.hint(), failurePrefix + qt_error_string(EFBIG));
    EXPECT_EQ(temp.read(), previous);
    EXPECT_EQ(folderEntries(temp.folder()), QStringList {"macs.json"});

    store.setHint(QStringLiteral("Screen Sharing seems off"));
    // No edit comes between the failure and this call, so the store must still count the list as
    // unsaved.
    store.saveNow();
    EXPECT_EQ(readMacList(temp.read()), store.macs());
    EXPECT_EQ(store.hint(), QStringLiteral("Screen Sharing seems off"))
        << "a success leaves other hints alone";
}

// The child half runs inside a private mount namespace where the list's folder is mounted read-only.
TEST(MacStoreSaveFailure, aReadOnlyFolderKeepsThePreviousFileAndSetsTheHint)
{
    // The variable marks the child and gives it the folder; the return below keeps the child from
    // starting another one.
    if (const QString folder = qEnvironmentVariable("TIDEWELL_READ_ONLY_FOLDER"); !folder.isEmpty()) {
        MacStoreOptions options;
        options.listFile = folder + "/macs.json";
        const QByteArray before = TemporaryListFile::read(*options.listFile);
        ASSERT_FALSE(before.isEmpty());
        MacStore store(options);
        store.addMac();
        store.saveNow();
        ASSERT_TRUE(store.hint().has_value());
        // Qt words this one itself ("Existing file … is not writable").
        EXPECT_TRUE(store.hint()->startsWith(failurePrefix)) << store.hint()->toStdString();
        EXPECT_GT(store.hint()->size(), failurePrefix.size());
        EXPECT_EQ(TemporaryListFile::read(*options.listFile), before);
        return;
    }

    // The -r option maps the user to root inside a new user namespace, which is what permits the
    // mounts.
    if (runCommand("unshare", {"-r", "-m", "true"}) != 0)
        GTEST_SKIP() << "no private mount namespaces here (unshare -r -m)";
    TemporaryListFile temp;
    const QByteArray previous = writeMacList({named("Studio")});
    temp.write(previous);
    // sh takes the first argument after the script as $0, the folder, then the program as $1 and
    // the filter as $2. Binding the folder onto itself makes it a mount that can turn read-only
    // alone. If touch still succeeds, the chain stops before exec with a failing exit code.
    const QString script = QStringLiteral(R"(mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" &&
        ! touch "$0/probe" 2>/dev/null && exec "$1" --gtest_filter="$2")");
    QByteArray output;
    const int exitCode = runCommand("unshare",
        {"-r", "-m", "sh", "-c", script, temp.folder(), QCoreApplication::applicationFilePath(),
            "MacStoreSaveFailure.aReadOnlyFolderKeepsThePreviousFileAndSetsTheHint"},
        &output, 60000, {"TIDEWELL_READ_ONLY_FOLDER=" + temp.folder()});
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test also ends with 0.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(temp.read(), previous);
}

// The child half saves a long list over and over until it is killed; whenever the kill lands, the
// file holds one whole list.
TEST(MacStoreSaveFailure, aKillDuringSavesNeverLeavesAPartialList)
{
    // Writing a list this long takes a while, which gives the kill a fair chance to land inside a
    // save.
    constexpr int count = 2000;
    if (const QString path = qEnvironmentVariable("TIDEWELL_SAVE_LOOP_FILE"); !path.isEmpty()) {
        MacStoreOptions options;
        options.listFile = path;
        MacStore store(options);
        QList<Mac> macs;
        for (int i = 0; i < count; ++i)
            macs.append(named(QString::number(i)));
        store.setMacs(macs);
        for (;;)
            store.saveNow();
    }

    TemporaryListFile temp;
    TestProcess child;
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
        {"--gtest_filter=MacStoreSaveFailure.aKillDuringSavesNeverLeavesAPartialList"},
        {"TIDEWELL_SAVE_LOOP_FILE=" + temp.path()}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return temp.exists(); }, 20000)) << child.output().toStdString();
    QTest::qWait(300);
    ::kill(pid_t(child.pid()), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child.running(); }, 10000));

    // A cut-off file would not parse, and the size check rules out a whole but shorter list.
    const std::optional<QList<Mac>> read = readMacList(temp.read());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), count);
}
