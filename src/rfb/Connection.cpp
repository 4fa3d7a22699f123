// The public Connection: owns the connection thread and turns API calls into work for it.
#include "rfb/Connection.h"

#include "rfb/ConnectionShared.h"

#include <mutex>
#include <thread>

namespace rfb {

// The thread keeps its own copy of `shared`, so the state outlives this struct when the destructor
// has to detach.
struct Connection::Impl {
    std::shared_ptr<ConnectionShared> shared;
    std::thread thread;
    // Lets one connect() start the thread; later calls find the flag used and do nothing.
    std::once_flag started;
};

Connection::Connection(ConnectionSettings settings) : m_impl(std::make_unique<Impl>())
{
    m_impl->shared = std::make_shared<ConnectionShared>(std::move(settings), *this);
}

Connection::~Connection()
{
    // Both handlers go before the stop request, so whatever the thread still does while ending
    // finds no delegate or clipboard handler to call. The stop must in turn precede the join,
    // which would otherwise last as long as the connection.
    clearDelegate();
    setClipboardHandler(nullptr);
    disconnect();
    if (!m_impl->thread.joinable())
        return;
    // Destroyed from inside one of our own callbacks: the thread owns what it uses and ends by itself.
    if (m_impl->shared->onConnectionThread())
        m_impl->thread.detach();
    else
        m_impl->thread.join();
}

void Connection::setDelegate(Delegate* delegate)
{
    // A delegate may call this from its own callback. The connection thread therefore skips
    // callbackMutex, because locking a std::mutex the same thread already holds is undefined;
    // other threads take it.
    if (m_impl->shared->onConnectionThread()) {
        m_impl->shared->delegate.store(delegate);
        return;
    }
    std::lock_guard lock(m_impl->shared->callbackMutex);
    m_impl->shared->delegate.store(delegate);
}

void Connection::clearDelegate() { setDelegate(nullptr); }

void Connection::connect()
{
    // The thread may delete this Connection from its first callback, so it waits until connect() is
    // done with what the Connection owns (the thread handle, the once flag).
    const auto gate = std::make_shared<std::mutex>();
    const std::lock_guard starting(*gate);
    std::call_once(m_impl->started, [this, &gate] {
        // A disconnect() that came first wins: no thread starts, and since the flag is now used, a
        // later connect() does not start one either.
        if (m_impl->shared->stopRequested())
            return;
        // Captures copies of `shared` and `gate` but not `this`, so the thread can go on after the
        // Connection is deleted. If std::thread throws, the flag stays unset and connect() can be
        // tried again.
        m_impl->thread = std::thread([shared = m_impl->shared, gate] {
            { const std::lock_guard started(*gate); }
            runConnection(shared);
        });
    });
}

// Returns without waiting for the thread; the join is in the destructor.
void Connection::disconnect() { m_impl->shared->requestStop(); }

State Connection::state() const
{
    std::lock_guard lock(m_impl->shared->stateMutex);
    return m_impl->shared->state;
}

std::shared_ptr<Framebuffer> Connection::framebuffer() const
{
    // The shared_ptr is copied under the lock, so the caller's framebuffer stays alive even if the
    // connection replaces its own.
    std::lock_guard lock(m_impl->shared->stateMutex);
    return m_impl->shared->framebuffer;
}

bool Connection::isAppleServer() const
{
    std::lock_guard lock(m_impl->shared->stateMutex);
    return m_impl->shared->appleServer;
}

ConnectionInfo Connection::info() const
{
    std::lock_guard lock(m_impl->shared->stateMutex);
    return m_impl->shared->info;
}

ModifierKeyCodes Connection::modifierKeyCodes() const
{
    ModifierKeyCodes codes;
    // isAppleServer() takes and releases stateMutex itself, so don't call this with that mutex
    // held. The answer can change once the server is known, so codes fetched earlier may be out of
    // date.
    if (isAppleServer()) {
        codes.option = 0xffe7;  // Meta_L
        codes.command = 0xffed; // Hyper_L
    }
    return codes;
}

void Connection::setRegionOfInterest(std::optional<std::array<int, 4>> xywh)
{
    std::optional<Rect> region;
    if (xywh)
        region = Rect { (*xywh)[0], (*xywh)[1], (*xywh)[2], (*xywh)[3] };
    // ClientProtocol has a single owner, so API calls never touch it directly: they post work that
    // captures its arguments by value, as it may run after the call has returned.
    m_impl->shared->post([region](ClientProtocol& p) { p.setRegionOfInterest(region); });
}

void Connection::keyDown(uint32_t keyCode)
{
    m_impl->shared->post([keyCode](ClientProtocol& p) { p.keyEvent(true, keyCode); });
}

void Connection::keyUp(uint32_t keyCode)
{
    m_impl->shared->post([keyCode](ClientProtocol& p) { p.keyEvent(false, keyCode); });
}

void Connection::pointerMove(uint16_t x, uint16_t y)
{
    m_impl->shared->post([x, y](ClientProtocol& p) { p.pointerMove(x, y); });
}

namespace {
// Gives a bit index, not a mask: right is 2, which is mask value 1 << 2 = 4. The return after the
// switch covers values outside the enumerators.
int buttonBit(MouseButton button)
{
    switch (button) {
    case MouseButton::left:
        return 0;
    case MouseButton::middle:
        return 1;
    case MouseButton::right:
        return 2;
    }
    return 0;
}

// The bit is one less than the RFB button number: down is button 5, so bit 4.
int wheelBit(WheelDirection direction)
{
    switch (direction) {
    case WheelDirection::up:
        return 3;
    case WheelDirection::down:
        return 4;
    case WheelDirection::left:
        return 5;
    case WheelDirection::right:
        return 6;
    }
    return 3;
}
} // namespace

void Connection::buttonDown(MouseButton button, uint16_t x, uint16_t y)
{
    m_impl->shared->post([bit = buttonBit(button), x, y](ClientProtocol& p) { p.pointerButton(bit, true, x, y); });
}

void Connection::buttonUp(MouseButton button, uint16_t x, uint16_t y)
{
    m_impl->shared->post([bit = buttonBit(button), x, y](ClientProtocol& p) { p.pointerButton(bit, false, x, y); });
}

void Connection::wheel(WheelDirection direction, uint16_t x, uint16_t y, uint32_t steps)
{
    // All steps travel as one piece of work, so other posted input cannot fall between their
    // presses and releases.
    m_impl->shared->post(
        [bit = wheelBit(direction), x, y, steps](ClientProtocol& p) { p.wheelSteps(bit, x, y, steps); });
}

void Connection::setDesktopSize(uint16_t width, uint16_t height, std::vector<ScreenInfo> screens)
{
    m_impl->shared->post([width, height, screens = std::move(screens)](ClientProtocol& p) {
        p.setDesktopSize(width, height, screens);
    });
}

void Connection::setClipboardHandler(std::function<void(const std::string& utf8)> handler)
{
    // On the connection thread we may be inside the handler, which holds the lock already.
    std::unique_lock lock(m_impl->shared->clipboardMutex, std::defer_lock);
    if (!m_impl->shared->onConnectionThread())
        lock.lock();
    // Off the connection thread, the lock makes this wait for a handler that is running, so the
    // old one is no longer in use when the call returns.
    m_impl->shared->clipboardHandler = std::move(handler);
}

void Connection::sendClipboardText(const std::string& utf8)
{
    m_impl->shared->post([utf8](ClientProtocol& p) { p.clientCutText(utf8); });
}

} // namespace rfb
