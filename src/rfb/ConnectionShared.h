#pragma once
// What a Connection and its thread share. The thread holds it by shared_ptr, so it stays valid even
// when the Connection is destroyed from inside one of its own callbacks.
#include "rfb/ClientProtocol.h"
#include "rfb/Connection.h"
#include "rfb/SharedFramebuffer.h"
#include "sys/EventFd.h"

#include <atomic>
#include <utility>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rfb {

struct ConnectionShared : std::enable_shared_from_this<ConnectionShared> {
    explicit ConnectionShared(ConnectionSettings s, Connection& o);

    const ConnectionSettings settings;
    Connection& owner;

    // Work for the connection thread, posted from any thread; `wake` tells it to look.
    using Action = std::function<void(ClientProtocol&)>;
    void post(Action action);
    std::vector<Action> takeActions();
    void requestStop();
    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // Empty when the kernel gave no eventfd: then the thread ends at once with wakeFailure.
    std::optional<sys::EventFd> wake;
    std::string wakeFailure;

    // Callbacks run with callbackMutex held, so clearDelegate() can wait for a running one.
    std::mutex callbackMutex;
    std::atomic<Delegate*> delegate { nullptr };
    bool onConnectionThread() const;
    void markConnectionThread();

    mutable std::mutex stateMutex;
    State state;
    std::shared_ptr<SharedFramebuffer> framebuffer;
    bool appleServer = false;
    ConnectionInfo info;

    std::mutex clipboardMutex;
    std::function<void(const std::string&)> clipboardHandler;

private:
    std::mutex m_actionsMutex;
    std::vector<Action> m_actions;
    std::atomic<bool> m_stop { false };
};

// The connection thread's body: connects, runs the protocol until it ends, reports the end.
void runConnection(const std::shared_ptr<ConnectionShared>& shared);

} // namespace rfb
