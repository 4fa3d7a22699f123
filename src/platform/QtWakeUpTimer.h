/*
 * Holds at most one pending wake-up, which needs a running event loop to fire.
 */
#pragma once
#include "platform/WakeUpTimer.h"

#include <QTimer>

class QtWakeUpTimer final : public WakeUpTimer {
public:
    QtWakeUpTimer();
    void start(std::chrono::milliseconds delay, std::function<void()> due) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};
