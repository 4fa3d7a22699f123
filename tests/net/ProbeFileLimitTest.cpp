// Under an open-file limit far below what a large pass needs, probes wait for a socket instead of
// failing, and the program says once why checks are slow; a pass still ends with its time limit. The
// limit is set on a child copy of this program with prlimit, so the rest of the suite keeps its own.
#include "net/Reachability.h"
#include "support/CollectedWarnings.h"
#include "support/LoopbackPorts.h"
#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr char childMarker[] = "TIDEWELL_LOW_FILE_LIMIT";
constexpr rlim_t lowLimit = 256;

struct Pass {
    int answered = 0;
    int reachable = 0;
    qint64 milliseconds = 0;
};

// Probes the port `count` times at once and waits (at most `limit`) for every answer.
Pass passOver(int port, int count, double timeout, std::chrono::seconds limit)
{
    std::atomic<int> reachable = 0;
    std::atomic<int> answered = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        Reachability::probe("127.0.0.1", port, timeout, [&](ProbeResult result) {
            reachable += result.answered();
            ++answered;
        });
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    while (answered < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return {answered.load(), reachable.load(), clock.elapsed()};
}

} // namespace

TEST(ProbeFileLimit, aLowLimitSlowsProbesDownInsteadOfFailingThem)
{
    if (qEnvironmentVariableIsSet(childMarker))
        GTEST_SKIP();
    if (QStandardPaths::findExecutable("prlimit").isEmpty())
        GTEST_SKIP() << "prlimit is not installed";
    QByteArray output;
    const int code = runCommand("prlimit",
        {QString("--nofile=%1:%1").arg(lowLimit), "--", QCoreApplication::applicationFilePath(),
            "--gtest_filter=LowFileLimit.*"},
        &output, 120000, {QString(childMarker) + "=1"});
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

TEST(LowFileLimit, everyProbeIsAnsweredTruthfully)
{
    if (!qEnvironmentVariableIsSet(childMarker))
        GTEST_SKIP() << "runs only under prlimit, as the child of ProbeFileLimit";
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_LE(limit.rlim_max, lowLimit);

    ListeningPort listening;
    ASSERT_TRUE(listening.ok());
    const CollectedWarnings warnings;
    constexpr int count = 1000; // five times the whole limit
    const Pass pass = passOver(listening.port(), count, 2.5, std::chrono::seconds(60));

    EXPECT_EQ(pass.answered, count);
    EXPECT_EQ(pass.reachable, count);
    const QStringList logged = warnings.all();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("open-file limit")) << logged.first().toStdString();
}

// Every probe waits for a host that drops packets, so sockets come free only as time limits pass:
// waiting for a turn would make a pass last (probes / sockets) time limits. It lasts one.
TEST(LowFileLimit, aPassToHostsThatDropEndsWithItsTimeLimit)
{
    if (!qEnvironmentVariableIsSet(childMarker))
        GTEST_SKIP() << "runs only under prlimit, as the child of ProbeFileLimit";
    DroppingPort dropping;
    ASSERT_TRUE(dropping.ok());
    const CollectedWarnings warnings;
    constexpr int count = 1000; // a socket budget of 16 would need over a minute taking turns
    const Pass pass = passOver(dropping.port(), count, 1.0, std::chrono::seconds(40));
    std::cout << "a pass of " << count << " probes took " << pass.milliseconds << " ms\n";

    EXPECT_EQ(pass.answered, count);
    EXPECT_EQ(pass.reachable, 0);
    const QStringList logged = warnings.all();
    EXPECT_EQ(logged.filter("open at once").size(), 1) << logged.join('\n').toStdString();
}
