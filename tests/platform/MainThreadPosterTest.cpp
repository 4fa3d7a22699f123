// The hand-over to the main thread: it refuses to exist without its eventfd rather than dropping
// every task, and once it exists, tasks from other threads run on the main thread in order.
#include "platform/MainThreadPoster.h"
#include "support/NoFreeDescriptors.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <system_error>
#include <thread>
#include <vector>

// Runs first: no poster exists in this process yet.
TEST(MainThreadPoster, withoutAnEventfdTheFirstCallThrows)
{
    if (!NoFreeDescriptors::possibleHere())
        GTEST_SKIP() << "the sanitizer runtime needs free descriptors itself";
    NoFreeDescriptors none;
    EXPECT_THROW(MainThreadPoster::forMainThread(), std::system_error);
}

TEST(MainThreadPoster, tasksFromAnotherThreadRunOnTheMainThreadInOrder)
{
    const MainThreadPoster poster = MainThreadPoster::forMainThread();
    std::vector<int> ran;
    bool allOnMainThread = true;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            poster.post([&, i] {
                ran.push_back(i);
                allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
            });
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int> {0, 1, 2}));
    EXPECT_TRUE(allOnMainThread);
}
