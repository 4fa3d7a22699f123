// Fuzzes the whole protocol core as the server's byte stream. The first byte chooses how the input is
// used: either it is the server's side from the first byte of the handshake (any security type; a
// credential is supplied whenever one is asked for), or it follows a fixed handshake prefix (RFB 3.8,
// security None, a ServerInit for a small framebuffer) so it reaches the message parser and the
// decoders at once. Each input runs twice, handed over whole and in small chunks; the two runs must
// end in the same state with the same pixels and the same client output.
#include "rfb/ClientProtocol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

std::vector<uint8_t> handshakePrefix(int width, int height)
{
    std::vector<uint8_t> p;
    auto u8 = [&](unsigned v) { p.push_back(uint8_t(v)); };
    auto u16 = [&](unsigned v) { u8(v >> 8); u8(v & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
    for (char c : std::string_view("RFB 003.008\n"))
        u8(uint8_t(c));
    u8(1); // one security type offered:
    u8(1); // None
    u32(0); // SecurityResult: OK
    // ServerInit: size, pixel format (32 bpp, depth 24, little-endian, true colour, 8 bits a channel at
    // shifts 16, 8, 0, three bytes of padding), the desktop name.
    u16(unsigned(width));
    u16(unsigned(height));
    for (unsigned b : { 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0 })
        u8(b);
    u32(4);
    for (char c : std::string_view("fuzz"))
        u8(uint8_t(c));
    return p;
}

struct Outcome {
    bool connected = false;
    bool failed = false;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> output;

    bool operator==(const Outcome&) const = default;
};

Outcome run(std::span<const uint8_t> server, size_t chunk)
{
    rfb::ClientProtocol::Options options;
    options.random = [](std::span<uint8_t> out) { std::memset(out.data(), 0x5A, out.size()); };
    rfb::ClientProtocol core(std::move(options));
    Outcome outcome;
    std::vector<uint8_t> pending;
    size_t next = 0;
    auto receive = [&] {
        const size_t n = std::min(chunk, server.size() - next);
        pending.insert(pending.end(), server.begin() + ptrdiff_t(next), server.begin() + ptrdiff_t(next + n));
        next += n;
        return n > 0;
    };
    for (;;) {
        const size_t used = core.feed(pending);
        if (used > pending.size())
            std::abort();
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(used));
        const auto events = core.takeEvents();
        for (const auto& e : events) {
            if (std::holds_alternative<rfb::event::CredentialsNeeded>(e))
                core.supplyCredential(rfb::Credential::usernameAndPassword("fuzz", "password"));
        }
        const auto out = core.takeOutput();
        outcome.output.insert(outcome.output.end(), out.begin(), out.end());
        if (used == 0 && events.empty() && !receive())
            break;
    }
    outcome.connected = core.isConnected();
    outcome.failed = core.hasFailed();
    outcome.pixels = core.framebuffer().pixels.pixels();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool fromHandshake = data[0] & 0x80;
    const size_t chunk = 1 + (data[0] & 0x3F);
    const auto rest = std::span(data + 1, size - 1);
    std::vector<uint8_t> server;
    if (!fromHandshake)
        server = handshakePrefix(96, 64);
    server.insert(server.end(), rest.begin(), rest.end());

    const Outcome whole = run(server, server.size());
    const Outcome pieces = run(server, chunk);
    if (!(whole == pieces))
        std::abort();
    return 0;
}
