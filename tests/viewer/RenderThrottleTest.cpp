/*
 * Drives RenderThrottle with made-up times, so that no test sleeps. An arriving update is answered
 * with render now, schedule one deferred render, or drop because one is already pending. The
 * caller reports back: deferredRenderDue() ends the pending state, and rendered() tells when
 * drawing happened, which sets the next slot.
 */
#include "viewer/RenderThrottle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Action = RenderThrottle::Action;
using Clock = RenderThrottle::Clock;
constexpr auto interval = RenderThrottle::minimumInterval;

TEST(RenderThrottle, FirstUpdateRendersAtOnce)
{
    RenderThrottle throttle;
    // The time is the clock's epoch, so a throttle that took a zero last-render time for a real
    // render would defer here.
    EXPECT_EQ(throttle.updateArrived(Clock::time_point {}), Action::renderNow);
    EXPECT_EQ(throttle.deferral(Clock::time_point {}), Clock::duration::zero());
}

TEST(RenderThrottle, FastUpdatesFoldIntoOneDeferredRenderAtTheNextSlot)
{
    RenderThrottle throttle;
    const auto t0 = Clock::now();
    ASSERT_EQ(throttle.updateArrived(t0), Action::renderNow);
    throttle.rendered(t0);
    EXPECT_EQ(throttle.updateArrived(t0 + 10ms), Action::scheduleDeferred);
    EXPECT_EQ(throttle.deferral(t0 + 10ms), interval - 10ms);
    EXPECT_EQ(throttle.updateArrived(t0 + 20ms), Action::drop);
    EXPECT_EQ(throttle.updateArrived(t0 + 30ms), Action::drop);
    throttle.deferredRenderDue();
    throttle.rendered(t0 + interval);
    // Scheduled, not dropped: deferredRenderDue() has cleared the pending render.
    EXPECT_EQ(throttle.updateArrived(t0 + interval + 5ms), Action::scheduleDeferred);
}

TEST(RenderThrottle, APendingDeferredRenderIsNotOvertakenByARenderAtOnce)
{
    // The update that comes just after its slot opened, while the deferred render is still on its way,
    // leaves the drawing to that render: two renders in one slot would break the promise.
    RenderThrottle throttle;
    const auto t0 = Clock::now();
    throttle.rendered(t0);
    ASSERT_EQ(throttle.updateArrived(t0 + 10ms), Action::scheduleDeferred);
    EXPECT_EQ(throttle.updateArrived(t0 + interval + 1ms), Action::drop);
    throttle.deferredRenderDue();
    throttle.rendered(t0 + interval + 2ms);
    EXPECT_EQ(throttle.updateArrived(t0 + interval + 3ms), Action::scheduleDeferred);
}

TEST(RenderThrottle, AnUpdateAtItsSlotRendersAtOnce)
{
    RenderThrottle throttle;
    const auto t0 = Clock::now();
    throttle.rendered(t0);
    EXPECT_EQ(throttle.updateArrived(t0 + interval - 1ms), Action::scheduleDeferred);
    throttle.deferredRenderDue();
    // The slot's first instant already counts as open, and with nothing pending the update need
    // not wait.
    EXPECT_EQ(throttle.updateArrived(t0 + interval), Action::renderNow);
}

TEST(RenderThrottle, ASteadyStreamRendersThirtyTimesASecondThoughEachRenderIsLate)
{
    // Updates every 5 ms; each deferred render runs 3 ms after its slot.
    RenderThrottle throttle;
    const auto t0 = Clock::now();
    auto due = Clock::time_point::max(); // none pending
    int renders = 0;
    for (auto now = t0; now < t0 + 10s; now += 1ms) {
        // Checked before the update of the same millisecond, so that update no longer finds a
        // render pending.
        if (now >= due) {
            throttle.deferredRenderDue();
            throttle.rendered(now);
            ++renders;
            due = Clock::time_point::max();
        }
        if ((now - t0) % 5ms != 0ms)
            continue;
        switch (throttle.updateArrived(now)) {
        case Action::renderNow:
            throttle.rendered(now);
            ++renders;
            break;
        case Action::scheduleDeferred:
            // deferral() is a wait counted from now, not a point in time.
            due = now + throttle.deferral(now) + 3ms;
            break;
        case Action::drop:
            break;
        }
    }
    // The render at t0 and one for each later slot make about 300. If slots were counted from each
    // late render, they would lie at least 36 ms apart and give fewer than 280.
    EXPECT_LE(renders, 301);
    EXPECT_GE(renders, 299);
}

TEST(RenderThrottle, ARenderLongAfterItsSlotStartsTheGridAfresh)
{
    RenderThrottle throttle;
    const auto t0 = Clock::now();
    throttle.rendered(t0);
    throttle.rendered(t0 + 1s);
    EXPECT_EQ(throttle.updateArrived(t0 + 1s + 10ms), Action::scheduleDeferred);
    // The wait runs from the late render; counted from t0, the next slot would be long past and
    // the update would render at once.
    EXPECT_EQ(throttle.deferral(t0 + 1s + 10ms), interval - 10ms);
}

} // namespace
