#pragma once
// One reachability probe run to its answer, timed, for the net tests.
#include "net/Reachability.h"

#include <QElapsedTimer>

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>

struct ProbeOutcome {
    bool reachable = false;
    ProbeResult result;
    double seconds = 0; // from the call to the answer
    double callSeconds = 0; // how long the call itself took
};

// Probes and waits for the answer, which comes on the probe's own thread; a missing answer fails the test.
inline ProbeOutcome probeAndWait(const QString& host, qint64 port, double timeout)
{
    auto answer = std::make_shared<std::promise<ProbeResult>>();
    std::future<ProbeResult> future = answer->get_future();
    QElapsedTimer clock;
    clock.start();
    Reachability::probe(host, port, timeout, [answer](ProbeResult result) { answer->set_value(result); });
    const double callSeconds = clock.nsecsElapsed() / 1e9;
    EXPECT_EQ(future.wait_for(std::chrono::duration<double>(timeout + 10)), std::future_status::ready);
    const ProbeResult result = future.get();
    return {result.answered(), result, clock.nsecsElapsed() / 1e9, callSeconds};
}
