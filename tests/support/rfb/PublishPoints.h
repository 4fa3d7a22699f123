#pragma once
// When the connection thread publishes the protocol core's framebuffer, for tests and fuzzers that run
// the core without the transport.
#include "rfb/ProtocolEvents.h"

namespace rfbtest {

inline bool publishesAfter(const rfb::ProtocolEvent& e)
{
    return std::holds_alternative<rfb::event::UpdateFinished>(e)
        || std::holds_alternative<rfb::event::FramebufferCreated>(e);
}

} // namespace rfbtest
