#include "sys/EventFd.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <sys/eventfd.h>
#include <unistd.h>

namespace sys {

EventFd::EventFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!fd_)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

void EventFd::signal() noexcept
{
    const std::uint64_t one = 1;
    // EAGAIN means the counter is already non-zero, which is all a wake-up needs.
    while (::write(fd_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool EventFd::drain() noexcept
{
    std::uint64_t count = 0;
    ssize_t n;
    while ((n = ::read(fd_.get(), &count, sizeof count)) < 0 && errno == EINTR) {
    }
    return n == sizeof count && count > 0;
}

} // namespace sys
