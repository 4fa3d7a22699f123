// A probe loop the kernel refuses its epoll set and wake-up eventfd: it says why, once, and answers
// every probe false at once instead of spinning or leaving probes unanswered.
#include "net/ProbeLoop.h"
#include "support/CollectedWarnings.h"
#include "support/LoopbackPorts.h"
#include "support/NoFreeDescriptors.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;

TEST(ProbeLoopWithoutDescriptors, answersEveryProbeFalseAtOnceAndSaysWhy)
{
    if (!NoFreeDescriptors::possibleHere())
        GTEST_SKIP() << "the sanitizer runtime needs free descriptors itself";
    ListeningPort listening;
    ASSERT_TRUE(listening.ok());
    const CollectedWarnings warnings;
    std::optional<ProbeLoop> loop;
    {
        NoFreeDescriptors none;
        loop.emplace(16);
    }
    // Descriptors are free again, but the loop has no epoll set. An hour's time limit: only an answer
    // that comes at once passes.
    std::vector<std::future<bool>> answers;
    for (int i = 0; i < 3; ++i) {
        auto answer = std::make_shared<std::promise<bool>>();
        answers.push_back(answer->get_future());
        loop->submit({"127.0.0.1", listening.port(), 1h, [answer](ProbeResult result) { answer->set_value(result.answered()); }});
    }
    for (std::future<bool>& answer : answers) {
        ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
        EXPECT_FALSE(answer.get());
    }
    loop.reset(); // must not hang

    const QStringList logged = warnings.all();
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.first().contains("Too many open files")) << logged.first().toStdString();
}
