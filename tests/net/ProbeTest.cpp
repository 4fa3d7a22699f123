// The reachability probe against real loopback ports that accept, refuse and drop SYNs.
#include "net/ProbeLoop.h"
#include "net/Reachability.h"
#include "support/CollectedWarnings.h"
#include "support/LoopbackPorts.h"
#include "support/ManualSteadyClock.h"
#include "support/ProbeAndWait.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <random>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

int openDescriptors()
{
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// Waits (bounded) until a condition holds; the probe answers on its own thread.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool hasIPv6Loopback()
{
    ListeningPort port("::1");
    return port.ok();
}

} // namespace

TEST(Probe, ListeningPortAnswersTrueWellWithinTheTimeoutAndLeavesTheServerNothingToAccept)
{
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        if (std::string(address) == "::1" && !hasIPv6Loopback())
            continue;
        ListeningPort listener(address);
        ASSERT_TRUE(listener.ok());
        const ProbeOutcome outcome = probeAndWait(address, listener.port(), 2.5);
        EXPECT_TRUE(outcome.reachable);
        EXPECT_LT(outcome.seconds, 1.5);

        // The handshake's last ACK was held back and the reset ended the connection half-open, so it
        // never reached the listener's queue (servers that count such connections never see it).
        pollfd queue {listener.fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&queue, 1, 0), 0);
    }
}

TEST(Probe, RefusedPortAnswersFalseWithoutWaitingForTheDeadline)
{
    RefusingPort refusing;
    ASSERT_TRUE(refusing.ok());
    const ProbeOutcome outcome = probeAndWait("127.0.0.1", refusing.port(), 2.5);
    EXPECT_FALSE(outcome.reachable);
    EXPECT_LT(outcome.seconds, 1.5);
}

// The deadline is read from the loop's clock: a dropped connection is answered false when that clock
// passes the deadline, and not a moment before, whatever the wall clock does meanwhile.
TEST(ProbeLoopClock, DroppedSynsAnswerFalseWhenTheClockPassesTheDeadlineNotBefore)
{
    DroppingPort dropping;
    ListeningPort listening;
    ASSERT_TRUE(dropping.ok() && listening.ok());
    ManualSteadyClock clock;
    ProbeLoop loop(16, clock.function());
    std::promise<bool> dropped;
    std::future<bool> droppedAnswer = dropped.get_future();
    loop.submit({"127.0.0.1", dropping.port(), 1s, [&](ProbeResult result) { dropped.set_value(result.answered()); }});

    clock.advance(999ms);
    loop.clockMoved();
    // The loop reads the moved clock before it answers a probe submitted after the move.
    std::promise<bool> heard;
    std::future<bool> heardAnswer = heard.get_future();
    loop.submit({"127.0.0.1", listening.port(), 1s, [&](ProbeResult result) { heard.set_value(result.answered()); }});
    ASSERT_EQ(heardAnswer.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(heardAnswer.get());
    EXPECT_EQ(droppedAnswer.wait_for(0s), std::future_status::timeout) << "answered before its deadline";

    clock.advance(1ms);
    loop.clockMoved();
    ASSERT_EQ(droppedAnswer.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(droppedAnswer.get());
}

// Ports outside 1..65535 must not be cut down to 16 bits: each of these would land on the listener.
TEST(Probe, PortsOutsideTheRangeAnswerFalseAndNeverConnect)
{
    ListeningPort listener;
    ASSERT_TRUE(listener.ok());
    const qint64 port = listener.port();
    for (const qint64 bad :
        {qint64(0), qint64(-1), qint64(65536), port + 65536, port - 65536, port + (qint64(1) << 32),
            std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        SCOPED_TRACE(bad);
        const ProbeOutcome outcome = probeAndWait("127.0.0.1", bad, 2.5);
        EXPECT_FALSE(outcome.reachable);
        EXPECT_LT(outcome.seconds, 1.0);
    }
    pollfd pending {listener.fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 100), 0) << "a probe with a bad port reached the listener";
}

TEST(Probe, HostsThatAreNotAddressesAnswerFalse)
{
    // Empty, and a text with ":" that is no IPv6 literal: both are turned down without asking any
    // resolver (which could send the text to a DNS server).
    EXPECT_FALSE(probeAndWait("", 22, 1.0).reachable);
    EXPECT_FALSE(probeAndWait("::1::2", 22, 1.0).reachable);
}

// Deadlines of a millisecond or two race the loopback handshake: whichever wins, every probe is
// answered exactly once and leaves no socket open.
TEST(Probe, EachProbeIsAnsweredExactlyOnceWhenTheDeadlineRacesTheHandshake)
{
    ListeningPort listening;
    RefusingPort refusing;
    DroppingPort dropping;
    ASSERT_TRUE(listening.ok() && refusing.ok() && dropping.ok());
    const int descriptorsBefore = openDescriptors();

    constexpr int count = 3000;
    const int ports[] = {listening.port(), refusing.port(), dropping.port(), 0};
    auto calls = std::make_shared<std::vector<std::atomic<int>>>(count);
    std::atomic<int> answered = 0;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> timeout(0.0, 0.003);
    for (int i = 0; i < count; ++i) {
        Reachability::probe("127.0.0.1", ports[i % 4], timeout(random), [calls, i, &answered](ProbeResult) {
            (*calls)[i].fetch_add(1);
            answered.fetch_add(1);
        });
    }
    ASSERT_TRUE(waitUntil([&] { return answered.load() >= count; }));
    std::this_thread::sleep_for(200ms); // room for a second, wrong answer to show up
    EXPECT_EQ(answered.load(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ((*calls)[i].load(), 1) << "probe " << i;
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

// Even the answers that need no network (a bad port) come from the probe thread, never from inside
// probe() on the caller's thread, so a caller may hold its own state locked around the call.
TEST(Probe, AnswersComeFromTheProbeThreadNeverFromInsideTheCall)
{
    ListeningPort listener;
    ASSERT_TRUE(listener.ok());
    for (const qint64 port : {qint64(0), qint64(listener.port())}) {
        std::atomic<bool> onCallerThread = true;
        std::atomic<bool> answered = false;
        const std::thread::id caller = std::this_thread::get_id();
        Reachability::probe("127.0.0.1", port, 1.0, [&](ProbeResult) {
            onCallerThread = std::this_thread::get_id() == caller;
            answered = true;
        });
        ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
        EXPECT_FALSE(onCallerThread.load());
    }
}

// With room for only a few sockets, the rest wait for a free one instead of failing, and the waiting
// counts against their own time limit.
TEST(ProbeLoopBudget, ProbesBeyondTheSocketBudgetWaitTheirTurn)
{
    DroppingPort dropping;
    ListeningPort listening;
    ASSERT_TRUE(dropping.ok() && listening.ok());
    ManualSteadyClock clock;
    ProbeLoop loop(2, clock.function());
    const int descriptorsBefore = openDescriptors();
    std::atomic<int> peakExtra = 0;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            peakExtra = std::max(peakExtra.load(), openDescriptors() - descriptorsBefore);
            std::this_thread::sleep_for(2ms);
        }
    });

    std::mutex mutex;
    std::vector<std::pair<int, bool>> answers; // probe index and answer, in the order they came
    auto submit = [&](int index, int port, std::chrono::milliseconds timeout) {
        loop.submit({"127.0.0.1", port, timeout, [&, index](ProbeResult result) {
                         std::lock_guard lock(mutex);
                         answers.emplace_back(index, result.answered());
                     }});
    };
    submit(0, dropping.port(), 400ms);
    submit(1, dropping.port(), 400ms);
    submit(2, listening.port(), 1s); // waits: both sockets are taken
    clock.advance(400ms);
    loop.clockMoved();
    const bool answered = waitUntil([&] {
        std::lock_guard lock(mutex);
        return answers.size() == 3;
    });
    sampling = false;
    sampler.join();
    ASSERT_TRUE(answered);

    const std::vector<std::pair<int, bool>> expected {{0, false}, {1, false}, {2, true}};
    EXPECT_EQ(answers, expected) << "the waiting probe must run once a socket is free, and succeed";
    EXPECT_LE(peakExtra.load(), 2);
}

// A pass under a low open-file limit ends with its time limit: whatever found no socket by then counts
// as not answering, and the loop says once why.
TEST(ProbeLoopBudget, ProbesThatGetNoSocketBeforeTheirDeadlineAnswerFalseAndTheLoopSaysWhyOnce)
{
    DroppingPort dropping;
    ASSERT_TRUE(dropping.ok());
    ManualSteadyClock clock;
    ProbeLoop loop(4, clock.function());
    const CollectedWarnings warnings;
    constexpr int count = 40;
    std::atomic<int> falses = 0;
    std::atomic<int> answered = 0;
    for (int i = 0; i < count; ++i)
        loop.submit({"127.0.0.1", dropping.port(), 2500ms, [&](ProbeResult result) {
                         falses += result.answered() ? 0 : 1;
                         ++answered;
                     }});
    clock.advance(2500ms);
    loop.clockMoved();
    EXPECT_TRUE(waitUntil([&] { return answered.load() == count; })) << answered.load() << " answered";
    EXPECT_EQ(falses.load(), answered.load());
    const QStringList logged = warnings.all();
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.first().contains("open at once")) << logged.first().toStdString();
}

TEST(ProbeLoopBudget, StoppingTheLoopAnswersEveryOpenProbeWithFalse)
{
    DroppingPort dropping;
    ASSERT_TRUE(dropping.ok());
    std::atomic<int> falses = 0;
    {
        ProbeLoop loop(2);
        for (int i = 0; i < 5; ++i)
            loop.submit(
                {"127.0.0.1", dropping.port(), 30s, [&](ProbeResult result) { falses += result.answered() ? 0 : 1; }});
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(falses.load(), 5);
}
