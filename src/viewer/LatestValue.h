#pragma once
// One value on its way from a producer thread to the main thread, where only the newest matters: a
// value put before the last one was taken replaces it. So however fast a server sends, what waits for
// the main thread is one value, and one hand-over posted for it.
#include <mutex>
#include <optional>
#include <utility>

template <typename T> class LatestValue {
public:
    // Any thread. True when the box was empty: the caller posts one hand-over, which take()s.
    bool put(T value)
    {
        std::lock_guard lock(m_mutex);
        const bool wasEmpty = !m_value.has_value();
        m_value = std::move(value);
        return wasEmpty;
    }

    // Any thread; empties the box.
    std::optional<T> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_value, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<T> m_value;
};
