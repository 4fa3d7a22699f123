#pragma once
// The changing desktop of the viewer benchmark and the stopwatch of its latency: an animator fills
// rectangles of the server's X display 60 times a second, each frame in a colour of its own with lines
// moving across their top third, and a probe watches one pixel of the viewer's display until that frame's colour shows there.
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Animator {
public:
    using Clock = std::chrono::steady_clock;
    // `netns`: a network namespace to reach the display from (its abstract socket lives there), or -1.
    Animator(const QString& display, std::vector<QRect> areas, int netns = -1);
    ~Animator();
    // From now on one frame every `interval` (60 a second until told otherwise).
    void setInterval(std::chrono::microseconds interval) { m_interval = interval; }
    size_t framesDrawn() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames.size();
    }
    // When the frame shown in `colour` was drawn, or none for a colour no frame had.
    std::optional<Clock::time_point> frameTime(uint32_t colour) const;
    static uint32_t colourOf(uint32_t frame) { return 0x990000u | (frame & 0xFF) << 0 | ((frame >> 8) & 0x7F) << 8; }

private:
    void run(QString display, int netns);

    std::vector<QRect> m_areas;
    std::atomic<bool> m_stop {false};
    std::atomic<std::chrono::microseconds> m_interval {std::chrono::microseconds(1'000'000 / 60)};
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_frames;
    std::thread m_thread;
};

class LatencyProbe {
public:
    LatencyProbe(const QString& display, QPoint where, const Animator& animator);
    ~LatencyProbe();
    // The median delay from a frame being drawn to its colour showing, in ms; -1 without samples.
    double medianMilliseconds() const;

private:
    void run(QString display);

    QPoint m_where;
    const Animator& m_animator;
    std::atomic<bool> m_stop {false};
    mutable std::mutex m_mutex;
    std::vector<double> m_samples;
    std::thread m_thread;
};
