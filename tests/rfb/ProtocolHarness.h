#pragma once
// Drives the sans-I/O protocol core as the transport does, from a scripted server byte stream, handing
// over at most `chunk` bytes at a time: every transcript runs whole and one byte at a time.
#include "rfb/ClientProtocol.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rfbtest {

using Bytes = std::vector<uint8_t>;
inline constexpr size_t wholeStream = SIZE_MAX;

// Big-endian builder for server (or expected client) bytes.
struct Wire {
    Bytes bytes;
    Wire& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Wire& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Wire& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Wire& s32(int32_t v) { return u32(uint32_t(v)); }
    Wire& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Wire& raw(const Bytes& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Wire& zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    Wire& string32(const std::string& s) { return u32(uint32_t(s.size())).text(s); }
    // ServerInit with the server's own pixel format (which the client replaces).
    Wire& serverInit(uint16_t w, uint16_t h, const std::string& name = "desk")
    {
        u16(w).u16(h);
        u8(32).u8(24).u8(0).u8(1).u16(255).u16(255).u16(255).u8(16).u8(8).u8(0).zeros(3);
        return string32(name);
    }
    Wire& updateHeader(uint16_t rects) { return u8(0).u8(0).u16(rects); }
    Wire& rect(uint16_t x, uint16_t y, uint16_t w, uint16_t h, int32_t encoding)
    {
        return u16(x).u16(y).u16(w).u16(h).s32(encoding);
    }
    // Raw pixels in the client's format (little-endian 0x00RRGGBB), all of one colour.
    Wire& rawPixels(size_t count, uint32_t rgb)
    {
        for (size_t i = 0; i < count; ++i)
            u8(uint8_t(rgb)).u8(uint8_t(rgb >> 8)).u8(uint8_t(rgb >> 16)).u8(0);
        return *this;
    }
};

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Outcome {
    std::vector<rfb::ProtocolEvent> events;
    Bytes output;

    template <class E> std::vector<E> all() const
    {
        std::vector<E> out;
        for (const auto& e : events)
            if (const auto* p = std::get_if<E>(&e))
                out.push_back(*p);
        return out;
    }
    template <class E> std::optional<E> first() const
    {
        const auto v = all<E>();
        return v.empty() ? std::nullopt : std::optional<E>(v.front());
    }
    std::optional<rfb::Error> failure() const
    {
        const auto f = first<rfb::event::Failed>();
        return f ? std::optional<rfb::Error>(f->error) : std::nullopt;
    }
};

using CredentialAnswer = std::function<std::optional<rfb::Credential>(rfb::AuthenticationType)>;

class Driver {
public:
    explicit Driver(rfb::ClientProtocol& protocol, CredentialAnswer answer = {})
        : m_protocol(protocol)
        , m_answer(std::move(answer))
    {
    }

    // Receives `bytes`, `chunk` at a time, running the core after each piece as the transport does.
    void receive(const Bytes& bytes, size_t chunk)
    {
        for (size_t i = 0; i < bytes.size(); i += std::min(chunk, bytes.size() - i)) {
            const size_t n = std::min(chunk, bytes.size() - i);
            m_pending.insert(m_pending.end(), bytes.begin() + ptrdiff_t(i), bytes.begin() + ptrdiff_t(i + n));
            digest();
        }
    }
    // Runs the core on what is pending (after input calls, say).
    void digest()
    {
        while (true) {
            const size_t used = m_protocol.feed(m_pending);
            m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(used));
            collect();
            if (used == 0 || m_pending.empty())
                break;
        }
    }
    Outcome& outcome()
    {
        collect();
        return m_outcome;
    }
    size_t pendingBytes() const { return m_pending.size(); }

private:
    void collect()
    {
        auto output = m_protocol.takeOutput();
        m_outcome.output.insert(m_outcome.output.end(), output.begin(), output.end());
        for (auto& e : m_protocol.takeEvents()) {
            const auto* ask = std::get_if<rfb::event::CredentialsNeeded>(&e);
            const auto type = ask ? std::optional(ask->type) : std::nullopt;
            m_outcome.events.push_back(std::move(e));
            if (type && m_answer) { // without an answer the test supplies credentials itself
                m_protocol.supplyCredential(m_answer(*type));
                collect();
            }
        }
    }

    rfb::ClientProtocol& m_protocol;
    CredentialAnswer m_answer;
    Bytes m_pending;
    Outcome m_outcome;
};

// The bytes a client sends right after ServerInit: SetPixelFormat, SetEncodings and the first request.
inline Bytes clientSetup(const std::vector<int32_t>& encodings, uint16_t w, uint16_t h)
{
    Wire c;
    c.u8(0).zeros(3).u8(32).u8(24).u8(0).u8(1).u16(255).u16(255).u16(255).u8(16).u8(8).u8(0).zeros(3);
    c.u8(2).u8(0).u16(uint16_t(encodings.size()));
    for (int32_t e : encodings)
        c.s32(e);
    if (w && h)
        c.u8(3).u8(0).u16(0).u16(0).u16(w).u16(h);
    return c.bytes;
}

inline Bytes updateRequest(bool incremental, uint16_t x, uint16_t y, uint16_t w, uint16_t h)
{
    return Wire().u8(3).u8(incremental).u16(x).u16(y).u16(w).u16(h).bytes;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace rfbtest

namespace rfbtest {

// The bytes of a 3.8 handshake with security None up to a ServerInit of w×h.
inline Bytes handshakeTo(uint16_t w, uint16_t h)
{
    return concat({ bytesOf("RFB 003.008\n"), { 1, 1 }, { 0, 0, 0, 0 }, Wire().serverInit(w, h).bytes });
}

// Client output after the handshake and the first update request, i.e. what a session adds.
inline Bytes afterSetup(const Outcome& out, const std::vector<int32_t>& encodings, uint16_t w, uint16_t h)
{
    const size_t setup = 12 + 1 + 1 + clientSetup(encodings, w, h).size();
    return out.output.size() > setup ? Bytes(out.output.begin() + ptrdiff_t(setup), out.output.end()) : Bytes {};
}

} // namespace rfbtest
