#include "sys/RegularFile.h"

#include "sys/FileDescriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

RegularFileContents failure(int error)
{
    // A file in place of one of the folders means there is no such file either.
    if (error == ENOENT || error == ENOTDIR)
        return {RegularFileContents::Status::missing, error, {}};
    return {RegularFileContents::Status::failed, error, {}};
}

} // namespace

RegularFileContents readRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    using Status = RegularFileContents::Status;
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return failure(errno);
    if (!S_ISREG(info.st_mode))
        return {Status::notRegular, 0, {}};
    // Non-blocking, and checked again once open: the path may have been swapped for a FIFO meanwhile.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return failure(errno);
    if (::fstat(fd.get(), &info) != 0)
        return failure(errno);
    if (!S_ISREG(info.st_mode))
        return {Status::notRegular, 0, {}};
    if (std::uint64_t(info.st_size) > maxBytes)
        return {Status::tooLarge, 0, {}, std::uint64_t(info.st_size)};

    RegularFileContents contents {Status::read, 0, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0 && contents.bytes.size() + std::size_t(n) > maxBytes)
            return {Status::tooLarge, 0, {}, contents.bytes.size() + std::size_t(n)};
        if (n == 0) {
            contents.size = contents.bytes.size();
            return contents;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        contents.bytes.append(buffer, std::size_t(n));
    }
}

} // namespace sys
