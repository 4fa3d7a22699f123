#pragma once
// At most 30 renders a second, on a grid of 1/30 s slots: an update that comes before its slot is
// folded into one deferred render at the slot's start, which draws the newest framebuffer, so a burst
// always ends with its last picture shown. While that render is pending nothing renders at once, and a
// late render keeps the grid, so a steady stream gets 30 renders a second and never more.
#include <chrono>
#include <optional>

class RenderThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds minimumInterval {1'000'000'000 / 30 + 1};

    enum class Action { renderNow, scheduleDeferred, drop };

    // What to do with an update that arrives at `now`; scheduleDeferred marks the deferred render
    // pending until deferredRenderDue().
    Action updateArrived(Clock::time_point now);
    // How long from `now` the deferred render is to wait: until the next slot.
    Clock::duration deferral(Clock::time_point now) const;
    void deferredRenderDue() { m_pending = false; }
    void rendered(Clock::time_point now);

private:
    std::optional<Clock::time_point> m_nextSlot; // none: any time
    bool m_pending = false;
};
