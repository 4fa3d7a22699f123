#pragma once
// While one lives, this process can create no file descriptor: the soft open-file limit is 0, so every
// socket(), eventfd(), epoll_create1() or open() fails with EMFILE, as when the table is full. The
// descriptors already open keep working. Destruction restores the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

class NoFreeDescriptors {
public:
    // False in the sanitizer build: UndefinedBehaviorSanitizer checks a vtable's memory through a pipe,
    // so without a free descriptor it reports every object it had not checked before as invalid.
    static constexpr bool possibleHere()
    {
#ifdef __SANITIZE_ADDRESS__ // the address sanitizer build always includes the undefined-behaviour one
        return false;
#else
        return true;
#endif
    }

    NoFreeDescriptors()
    {
        EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &m_saved), 0);
        rlimit none = m_saved;
        none.rlim_cur = 0;
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~NoFreeDescriptors() { EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &m_saved), 0); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved {};
};
