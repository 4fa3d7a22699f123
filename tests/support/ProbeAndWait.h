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
    double seconds = 0; // from the call to the answer
    double callSeconds = 0; // how long the call itself took
};

// Probes and waits for the answer, which comes on the probe's own thread; a missing answer fails the test.
inline ProbeOutcome probeAndWait(const QString& host, qint64 port, double timeout)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> future = answer->get_future();
    QElapsedTimer clock;
    clock.start();
    Reachability::probe(host, port, timeout, [answer](bool reachable) { answer->set_value(reachable); });
    const double callSeconds = clock.nsecsElapsed() / 1e9;
    EXPECT_EQ(future.wait_for(std::chrono::duration<double>(timeout + 10)), std::future_status::ready);
    return {future.get(), clock.nsecsElapsed() / 1e9, callSeconds};
}
