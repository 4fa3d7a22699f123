#pragma once
// What a viewer session needs of one RFB connection. The real one wraps rfb::Connection; tests put a
// scripted connection in its place to reach states a real server cannot show on demand.
#include "rfb/Connection.h"

#include <functional>
#include <memory>
#include <optional>

class SessionConnection {
public:
    // Callbacks, on the connection's own thread, one after the other.
    class Events {
    public:
        virtual ~Events() = default;
        virtual void stateChanged(const rfb::State& state) = 0;
        // Must call `completion` exactly once, before returning.
        virtual void credentialRequested(rfb::AuthenticationType type,
            const std::function<void(std::optional<rfb::Credential>)>& completion)
            = 0;
        // A new or resized framebuffer: its monitor list may have changed.
        virtual void layoutChanged(const std::shared_ptr<rfb::Framebuffer>& framebuffer) = 0;
        virtual void framebufferUpdated(const std::shared_ptr<rfb::Framebuffer>& framebuffer) = 0;
        // The server's clipboard text, UTF-8.
        virtual void clipboardReceived(const std::string& utf8) = 0;
        // The remote pointer's new shape; the server leaves the pointer out of the picture.
        virtual void cursorChanged(const rfb::Cursor& cursor) = 0;
        // The server stopped answering (true) or answers again (false); the connection stays.
        virtual void serverStalled(bool stalled) = 0;
        // Local clipboard text was larger than the server takes and was not offered.
        virtual void clipboardTooLarge(uint64_t limitBytes) = 0;
    };

    virtual ~SessionConnection() = default;

    // After clearEvents() returns no callback runs or will run.
    virtual void setEvents(Events* events) = 0;
    virtual void clearEvents() = 0;
    virtual void connect() = 0;
    virtual void disconnect() = 0;

    virtual std::shared_ptr<rfb::Framebuffer> framebuffer() const = 0;
    virtual rfb::ModifierKeyCodes modifierKeyCodes() const = 0;
    virtual rfb::ConnectionInfo info() const = 0;
    virtual void setRegionOfInterest(std::optional<std::array<int, 4>> xywh) = 0;

    // Input, from the main thread.
    virtual void keyDown(uint32_t keyCode) = 0;
    virtual void keyUp(uint32_t keyCode) = 0;
    virtual void pointerMove(uint16_t x, uint16_t y) = 0;
    virtual void buttonDown(rfb::MouseButton button, uint16_t x, uint16_t y) = 0;
    virtual void buttonUp(rfb::MouseButton button, uint16_t x, uint16_t y) = 0;
    virtual void wheel(rfb::WheelDirection direction, uint16_t x, uint16_t y, uint32_t steps) = 0;
    // Local clipboard text for the server, UTF-8.
    virtual void sendClipboardText(const std::string& utf8) = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<SessionConnection>(const rfb::ConnectionSettings&)>;

// A factory for real connections over the network.
ConnectionFactory rfbConnectionFactory();
