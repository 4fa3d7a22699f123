#pragma once

#include "sys/FileDescriptor.h"

namespace sys {

// A non-blocking, close-on-exec eventfd used to wake a poll or epoll loop from another thread.
// Construction throws std::system_error when the kernel refuses one, so a loop never waits on nothing.
class EventFd {
public:
    EventFd();

    int fd() const noexcept { return fd_.get(); }
    // Makes the descriptor readable. Safe from any thread; never blocks.
    void signal() noexcept;
    // Clears it again; returns whether it had been signalled.
    bool drain() noexcept;

private:
    FileDescriptor fd_;
};

} // namespace sys
