#include "viewer/RfbSessionConnection.h"

RfbSessionConnection::RfbSessionConnection(const rfb::ConnectionSettings& settings)
    : m_connection(settings)
{
}

RfbSessionConnection::~RfbSessionConnection() { clearEvents(); }

void RfbSessionConnection::setEvents(Events* events)
{
    m_events = events;
    m_connection.setDelegate(this);
}

void RfbSessionConnection::clearEvents()
{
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
    if (Events* events = m_events)
        events->layoutChanged(m_connection.framebuffer());
}

void RfbSessionConnection::framebufferResized(rfb::Connection& connection, rfb::Framebuffer& framebuffer)
{
    framebufferCreated(connection, framebuffer);
}

void RfbSessionConnection::framebufferUpdated(rfb::Connection&, rfb::Framebuffer&, uint16_t, uint16_t, uint16_t,
                                              uint16_t)
{
    if (Events* events = m_events)
        events->framebufferUpdated(m_connection.framebuffer());
}

ConnectionFactory rfbConnectionFactory()
{
    return [](const rfb::ConnectionSettings& settings) -> std::unique_ptr<SessionConnection> {
        return std::make_unique<RfbSessionConnection>(settings);
    };
}
