#pragma once
// A steady clock that moves only when the test says so, for code that reads its time through a
// function. Readable from any thread; one thread moves it.
#include <atomic>
#include <chrono>
#include <functional>

class ManualSteadyClock {
public:
    using time_point = std::chrono::steady_clock::time_point;

    time_point now() const { return m_now.load(); }
    void advance(std::chrono::steady_clock::duration by) { m_now.store(m_now.load() + by); }
    std::function<time_point()> function() const
    {
        return [this] { return now(); };
    }

private:
    std::atomic<time_point> m_now {time_point {} + std::chrono::hours(1)};
};
