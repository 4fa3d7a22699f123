/*
 * Checks the status sys::readRegularFile gives for a whole file, a missing one, things that are
 * not regular files, and a read that fails. The fixture supplies a temporary folder; the /dev and
 * /proc paths cover cases that are awkward to create there.
 */
#include "sys/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Status = sys::RegularFileContents::Status;

class RegularFileTest : public testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(RegularFileTest, readsAWholeFileAndTellsAMissingOneApart)
{
    const std::string file = path("list");
    // 200004 bytes with a NUL near the end: a reader that stops at a NUL, or after one short read,
    // would lose the tail.
    const std::string bytes = std::string(200000, 'a') + std::string(1, '\0') + "end";
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), qint64(bytes.size()));
    // Closing flushes QFile's buffer, so the read below sees all the bytes.
    out.close();

    const sys::RegularFileContents read = sys::readRegularFile(file);
    EXPECT_EQ(read.status, Status::read);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(sys::readRegularFile(path("absent")).status, Status::missing);
}

// None of these is opened: a FIFO without a writer would block an ordinary open for good.
TEST_F(RegularFileTest, anythingButARegularFileIsNotRead)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("socket");
    // Strictly less leaves room for the terminating NUL, which the zeroed address already holds.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // bind alone creates the socket's entry in the folder; no listen is needed.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The target is relative to the link's folder. The link must be judged by what it points to,
    // here a FIFO.
    ASSERT_EQ(::symlink("fifo", path("link-to-fifo").c_str()), 0);

    for (const char* name : {"fifo", "folder", "socket", "link-to-fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sys::readRegularFile(path(name)).status, Status::notRegular);
    }
    EXPECT_EQ(sys::readRegularFile("/dev/null").status, Status::notRegular);
    ::close(listener);
}

// /proc/self/mem is a regular file whose first page is never mapped: reading it fails with EIO.
TEST_F(RegularFileTest, aReadErrorIsReportedWithItsReason)
{
    const sys::RegularFileContents read = sys::readRegularFile("/proc/self/mem");
    EXPECT_EQ(read.status, Status::failed);
    EXPECT_EQ(read.error, EIO);
    EXPECT_TRUE(read.bytes.empty());
}

} // namespace
