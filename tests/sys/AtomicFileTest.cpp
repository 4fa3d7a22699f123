/*
 * Exercises sys::writeFileAtomically on real files in a temporary folder made anew for each test.
 * The call returns a std::error_code, so ASSERT_FALSE around it means the write succeeded. Two
 * tests also list the folder afterwards, so a leftover temporary file fails them. The last one
 * writes in a forked child and checks the outcome in the parent.
 */
#include "sys/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string bytesOf(const std::string& path)
{
    // An unopenable file yields a marker text, so it can't pass for an empty one.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
}

QStringList entries(const QTemporaryDir& dir)
{
    // Hidden and system entries are listed too, so a leftover dot file would show.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class AtomicFileTest : public testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(AtomicFileTest, writesANewFileAndReplacesAnOldOneKeepingItsMode)
{
    const std::string file = path("list");
    ASSERT_FALSE(sys::writeFileAtomically(file, "first"));
    EXPECT_EQ(bytesOf(file), "first");

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_FALSE(sys::writeFileAtomically(file, std::string(100000, 'x')));
    EXPECT_EQ(bytesOf(file), std::string(100000, 'x'));
    struct stat info { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir), QStringList {"list"});
}

TEST_F(AtomicFileTest, aSymbolicLinkKeepsPointingAtTheReplacedFile)
{
    ASSERT_FALSE(sys::writeFileAtomically(path("real"), "old"));
    ASSERT_EQ(::symlink("real", path("link").c_str()), 0);
    ASSERT_FALSE(sys::writeFileAtomically(path("link"), "new"));
    EXPECT_EQ(bytesOf(path("real")), "new");
    struct stat info { };
    // lstat looks at the link itself; stat would follow it and report a regular file.
    ASSERT_EQ(::lstat(path("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(AtomicFileTest, aMissingFolderIsReportedWithItsReason)
{
    const std::error_code error = sys::writeFileAtomically(path("missing/list"), "bytes");
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// A file-size limit fails the write part-way, as a full disk does; the child process takes the limit
// so that nothing else in the test runner is cut short.
TEST_F(AtomicFileTest, aWriteCutShortByASizeLimitFailsAndLeavesTheOldFileWhole)
{
    const std::string file = path("list");
    const std::string previous(1000, 'o');
    ASSERT_FALSE(sys::writeFileAtomically(file, previous));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal's default action would kill the child; ignored, the write fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 1000 bytes, so a write of 5000 can't complete.
        const rlimit limit {rlim_t(previous.size()), rlim_t(previous.size())};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(100);
        ::_exit(sys::writeFileAtomically(file, std::string(5000, 'n')).value());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(bytesOf(file), previous);
    EXPECT_EQ(entries(dir), QStringList {"list"}) << "no temporary file is left";
}

} // namespace
