/*
 * Input and queries go straight to the wrapped connection, and its callbacks come back through the
 * privately inherited delegate interface to the Events pointer given to setEvents(). Call
 * setEvents() before connect(): a callback that finds no receiver is dropped. The first layout is
 * held back until the framebuffer is first updated or resized.
 */
#pragma once
// The session's connection over the RFB client library: forwards calls to rfb::Connection and turns
// its delegate callbacks into session events.
#include "viewer/SessionConnection.h"

#include <atomic>

class RfbSessionConnection final : public SessionConnection, private rfb::Delegate {
public:
    explicit RfbSessionConnection(const rfb::ConnectionSettings& settings);
    // Runs clearEvents() first, because both the delegate registration and the clipboard handler
    // point at this object.
    ~RfbSessionConnection() override;

    void setEvents(Events* events) override;
    // The clipboard handler is registered apart from the delegate, so both have to be taken away
    // here.
    void clearEvents() override;
    void connect() override { m_connection.connect(); }
    void disconnect() override { m_connection.disconnect(); }

    std::shared_ptr<rfb::Framebuffer> framebuffer() const override { return m_connection.framebuffer(); }
    rfb::ModifierKeyCodes modifierKeyCodes() const override { return m_connection.modifierKeyCodes(); }
    rfb::ConnectionInfo info() const override { return m_connection.info(); }
    void setRegionOfInterest(std::optional<std::array<int, 4>> xywh) override
    {
        m_connection.setRegionOfInterest(xywh);
    }

    void keyDown(uint32_t keyCode) override { m_connection.keyDown(keyCode); }
    void keyUp(uint32_t keyCode) override { m_connection.keyUp(keyCode); }
    void pointerMove(uint16_t x, uint16_t y) override { m_connection.pointerMove(x, y); }
    void buttonDown(rfb::MouseButton button, uint16_t x, uint16_t y) override
    {
        m_connection.buttonDown(button, x, y);
    }
    void buttonUp(rfb::MouseButton button, uint16_t x, uint16_t y) override
    {
        m_connection.buttonUp(button, x, y);
    }
    void wheel(rfb::WheelDirection direction, uint16_t x, uint16_t y, uint32_t steps) override
    {
        m_connection.wheel(direction, x, y, steps);
    }
    void sendClipboardText(const std::string& utf8) override { m_connection.sendClipboardText(utf8); }

private:
    void stateChanged(rfb::Connection&, const rfb::State& state) override;
    // Without a receiver the completion is called at once with no credential, so the request does
    // not stay open.
    void credentialRequested(rfb::Connection&, rfb::AuthenticationType type,
        std::function<void(std::optional<rfb::Credential>)> completion) override;
    void framebufferCreated(rfb::Connection&, rfb::Framebuffer&) override;
    void framebufferResized(rfb::Connection&, rfb::Framebuffer&) override;
    // The updated rectangle is ignored and receivers get the whole framebuffer. If a layout is
    // pending, layoutChanged() goes out first, so the monitors are known before the picture is
    // reported.
    void framebufferUpdated(
        rfb::Connection&, rfb::Framebuffer&, uint16_t, uint16_t, uint16_t, uint16_t) override;
    void cursorUpdated(rfb::Connection&, const rfb::Cursor& cursor) override;
    void serverStalled(rfb::Connection&, bool stalled) override;
    void clipboardTooLarge(rfb::Connection&, uint64_t limitBytes) override;

    rfb::Connection m_connection;
    // Set before the delegate is installed and cleared after it is removed, so the library's thread
    // only ever reads it while the delegate is live.
    std::atomic<Events*> m_events {nullptr};
    // Set when a framebuffer is created and cleared by a resize or by the first update that finds
    // a receiver, whichever comes first.
    bool m_layoutPending = false; // library thread only
};
