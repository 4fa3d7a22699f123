#include "sys/FileDescriptor.h"

#include <unistd.h>

namespace sys {

void FileDescriptor::reset(int fd) noexcept
{
    // close() is not retried on EINTR: on Linux the descriptor is released either way.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

} // namespace sys
