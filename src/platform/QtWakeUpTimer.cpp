/*
 * Keeps one pending callback beside a single-shot QTimer and runs it at the timeout.
 */
#include "platform/QtWakeUpTimer.h"

QtWakeUpTimer::QtWakeUpTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Moved out first: `due` may start the timer again.
        std::function<void()> due = std::exchange(m_due, {});
        if (due)
            due();
    });
}

void QtWakeUpTimer::start(std::chrono::milliseconds delay, std::function<void()> due)
{
    // Starting again drops the callback still waiting and begins the delay anew.
    m_due = std::move(due);
    m_timer.start(delay);
}

void QtWakeUpTimer::cancel()
{
    m_timer.stop();
    m_due = {};
}
