#pragma once
// The server's side of the usual handshake, for transport tests against a LoopbackServer.
#include "LoopbackServer.h"
#include "ProtocolHarness.h"

namespace rfbtest {

// The server's side of a 3.8 handshake with None, up to reading the client's setup messages (which
// ask for `encodings`).
inline void serveHandshake(const LoopbackClient& c, uint16_t w, uint16_t h,
                           const std::vector<int32_t>& encodings = { rfb::encoding::raw })
{
    c.send(bytesOf("RFB 003.008\n"));
    c.receive(12);
    c.send({ 1, 1 });
    c.receive(1);
    c.send({ 0, 0, 0, 0 });
    c.receive(1); // ClientInit
    c.send(Wire().serverInit(w, h).bytes);
    c.receive(clientSetup(encodings, w, h).size());
}

} // namespace rfbtest
