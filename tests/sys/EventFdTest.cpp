/*
 * Checks that signals to a sys::EventFd merge into one wake-up until drained, and that moving a
 * sys::FileDescriptor leaves a single owner.
 */
#include "sys/EventFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool readable(int fd)
{
    // A zero timeout makes poll report the present state without waiting.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(EventFd, SignalWakesOnceUntilDrained)
{
    sys::EventFd wake;
    EXPECT_FALSE(readable(wake.fd()));
    wake.signal();
    wake.signal();
    EXPECT_TRUE(readable(wake.fd()));
    EXPECT_TRUE(wake.drain());
    EXPECT_FALSE(readable(wake.fd()));
    EXPECT_FALSE(wake.drain());
}

TEST(FileDescriptor, MoveTransfersOwnershipAndClosesOnce)
{
    sys::EventFd source;
    sys::FileDescriptor a(::dup(source.fd()));
    ASSERT_TRUE(a.valid());
    const int raw = a.get();
    sys::FileDescriptor b(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), raw);
    b.reset();
    // F_GETFD fails on a closed descriptor, which shows that reset() really closed it.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
}

} // namespace
