#include "viewer/RenderThrottle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Action = RenderThrottle::Action;

TEST(RenderThrottle, FirstUpdateRendersAtOnce)
{
    RenderThrottle throttle;
    EXPECT_EQ(throttle.updateArrived(RenderThrottle::Clock::time_point {}), Action::renderNow);
}

TEST(RenderThrottle, FastUpdatesFoldIntoOneDeferredRender)
{
    RenderThrottle throttle;
    const auto t0 = RenderThrottle::Clock::now();
    ASSERT_EQ(throttle.updateArrived(t0), Action::renderNow);
    throttle.rendered(t0);
    EXPECT_EQ(throttle.updateArrived(t0 + 10ms), Action::scheduleDeferred);
    EXPECT_EQ(throttle.updateArrived(t0 + 20ms), Action::drop);
    EXPECT_EQ(throttle.updateArrived(t0 + 30ms), Action::drop);
    throttle.deferredRenderDue();
    throttle.rendered(t0 + 44ms);
    EXPECT_EQ(throttle.updateArrived(t0 + 50ms), Action::scheduleDeferred);
}

TEST(RenderThrottle, AnUpdateAfterAThirtiethOfASecondRendersAtOnce)
{
    RenderThrottle throttle;
    const auto t0 = RenderThrottle::Clock::now();
    throttle.rendered(t0);
    EXPECT_EQ(throttle.updateArrived(t0 + RenderThrottle::minimumInterval - 1ms), Action::scheduleDeferred);
    throttle.deferredRenderDue();
    EXPECT_EQ(throttle.updateArrived(t0 + RenderThrottle::minimumInterval), Action::renderNow);
}

} // namespace
