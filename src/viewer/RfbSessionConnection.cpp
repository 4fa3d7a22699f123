#include "viewer/RfbSessionConnection.h"

RfbSessionConnection::RfbSessionConnection(const rfb::ConnectionSettings& settings)
    : m_connection(settings)
{ }

RfbSessionConnection::~RfbSessionConnection()
{
    clearEvents();
}

void RfbSessionConnection::setEvents(Events* events)
{
    m_events = events;
    m_connection.setDelegate(this);
    m_connection.setClipboardHandler([this](const std::string& utf8) {
        if (Events* e = m_events)
            e->clipboardReceived(utf8);
    });
}

void RfbSessionConnection::clearEvents()
{
    m_connection.setClipboardHandler(nullptr); // waits for a running handler
    m_connection.clearDelegate();
    m_events = nullptr;
}

void RfbSessionConnection::stateChanged(rfb::Connection&, const rfb::State& state)
{
    if (Events* events = m_events)
        events->stateChanged(state);
}

void RfbSessionConnection::credentialRequested(rfb::Connection&, rfb::AuthenticationType type,
    std::function<void(std::optional<rfb::Credential>)> completion)
{
    if (Events* events = m_events)
        events->credentialRequested(type, completion);
    else
        completion(std::nullopt);
}

void RfbSessionConnection::framebufferCreated(rfb::Connection&, rfb::Framebuffer&)
{
    // At this point the library only stands in one monitor for the whole framebuffer; a server that
    // reports its monitors does so with its first update. Pinning on the stand-in would lock "Screen 1"
    // onto a monitor that never comes back, so the layout waits for the first update or resize.
    m_layoutPending = true;
}

void RfbSessionConnection::framebufferResized(rfb::Connection&, rfb::Framebuffer&)
{
    m_layoutPending = false;
    if (Events* events = m_events)
        events->layoutChanged(m_connection.framebuffer());
}

void RfbSessionConnection::framebufferUpdated(
    rfb::Connection&, rfb::Framebuffer&, uint16_t, uint16_t, uint16_t, uint16_t)
{
    Events* events = m_events;
    if (!events)
        return;
    if (m_layoutPending) {
        m_layoutPending = false; // the server has no layout of its own: the stand-in is the layout
        events->layoutChanged(m_connection.framebuffer());
    }
    events->framebufferUpdated(m_connection.framebuffer());
}

void RfbSessionConnection::cursorUpdated(rfb::Connection&, const rfb::Cursor& cursor)
{
    if (Events* events = m_events)
        events->cursorChanged(cursor);
}

void RfbSessionConnection::serverStalled(rfb::Connection&, bool stalled)
{
    if (Events* events = m_events)
        events->serverStalled(stalled);
}

void RfbSessionConnection::clipboardTooLarge(rfb::Connection&, uint64_t limitBytes)
{
    if (Events* events = m_events)
        events->clipboardTooLarge(limitBytes);
}

ConnectionFactory rfbConnectionFactory()
{
    return [](const rfb::ConnectionSettings& settings) -> std::unique_ptr<SessionConnection> {
        return std::make_unique<RfbSessionConnection>(settings);
    };
}
