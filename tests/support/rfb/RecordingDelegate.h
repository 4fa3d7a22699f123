#pragma once
// A Delegate that records every callback of a Connection, for tests that wait on what arrived.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace rfbtest {

using namespace std::chrono_literals;

// Records every callback; the test thread waits on it.
class RecordingDelegate : public rfb::Delegate {
public:
    std::function<void(rfb::Connection&)> onFramebufferCreated;
    std::function<void(std::function<void(std::optional<rfb::Credential>)>)> onCredentials;

    void stateChanged(rfb::Connection&, const rfb::State& state) override
    {
        record([&] { states.push_back(state); });
    }
    void credentialRequested(rfb::Connection&, rfb::AuthenticationType type,
                             std::function<void(std::optional<rfb::Credential>)> completion) override
    {
        record([&] { asked.push_back(type); });
        if (onCredentials)
            onCredentials(std::move(completion));
        else
            completion(std::nullopt);
    }
    void framebufferCreated(rfb::Connection& c, rfb::Framebuffer&) override
    {
        record([&] { ++created; });
        if (onFramebufferCreated)
            onFramebufferCreated(c);
    }
    void framebufferResized(rfb::Connection&, rfb::Framebuffer&) override
    {
        record([&] { ++resized; });
    }
    void framebufferUpdated(rfb::Connection&, rfb::Framebuffer&, uint16_t x, uint16_t y, uint16_t w, uint16_t h) override
    {
        record([&] { updates.push_back({ x, y, w, h }); });
    }
    void serverStalled(rfb::Connection&, bool stalled) override
    {
        record([&] { stalls.push_back(stalled); });
    }

    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, condition);
    }
    bool waitForEnd(std::chrono::milliseconds timeout = 10s)
    {
        return waitUntil([this] { return !states.empty() && states.back().status == rfb::Status::disconnected; }, timeout);
    }
    std::optional<rfb::Error> endError()
    {
        std::lock_guard lock(m_mutex);
        return states.empty() ? std::nullopt : states.back().error;
    }
    int callbacks()
    {
        std::lock_guard lock(m_mutex);
        return int(states.size()) + created + resized + int(updates.size()) + int(asked.size());
    }

    std::vector<rfb::State> states;
    std::vector<rfb::AuthenticationType> asked;
    int created = 0;
    int resized = 0;
    std::vector<rfb::Rect> updates;
    std::vector<bool> stalls; // serverStalled, in order

    // Runs `f` under the lock and wakes the waiters: for test state changed inside a callback.
    template <class F> void record(F&& f)
    {
        // Notified under the lock, so a waiter that saw the change cannot destroy us mid-notify.
        std::lock_guard lock(m_mutex);
        f();
        m_changed.notify_all();
    }

    std::mutex& mutex() { return m_mutex; } // for reading what was recorded

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace rfbtest
