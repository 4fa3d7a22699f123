#pragma once
// At most one render per 1/30 s: a faster update is folded into one deferred render 34 ms later,
// which draws the newest framebuffer, so a burst always ends with its last picture shown.
#include <chrono>
#include <optional>

class RenderThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds minimumInterval {1'000'000'000 / 30};
    static constexpr std::chrono::milliseconds deferral {34};

    enum class Action { renderNow, scheduleDeferred, drop };

    // What to do with an update that arrives at `now`; scheduleDeferred marks the deferred render
    // pending until deferredRenderDue().
    Action updateArrived(Clock::time_point now);
    void deferredRenderDue() { m_pending = false; }
    void rendered(Clock::time_point now) { m_lastRender = now; }

private:
    std::optional<Clock::time_point> m_lastRender; // none: the distant past
    bool m_pending = false;
};
