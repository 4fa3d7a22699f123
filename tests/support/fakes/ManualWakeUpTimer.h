#pragma once
// A wake-up timer that only the test fires: it records the delay it was started with.
#include "platform/WakeUpTimer.h"

#include <optional>
#include <utility>

class ManualWakeUpTimer final : public WakeUpTimer {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> due) override
    {
        m_delay = delay;
        m_due = std::move(due);
    }
    void cancel() override
    {
        m_delay.reset();
        m_due = {};
    }

    // The delay of the pending wake-up, or nothing when none is pending.
    std::optional<std::chrono::milliseconds> pendingDelay() const { return m_delay; }
    // The pending wake-up, as if its delay had passed.
    void fire()
    {
        m_delay.reset();
        if (std::function<void()> due = std::exchange(m_due, {}))
            due();
    }

private:
    std::optional<std::chrono::milliseconds> m_delay;
    std::function<void()> m_due;
};
