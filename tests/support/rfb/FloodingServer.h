#pragma once
// A hostile server on loopback that sends some messages over and over, as fast as the client takes
// them: after the handshake and one pixel of picture, it waits for go(), then cycles through its
// messages until finish(), sends its last one and holds the connection open until it is destroyed.
// With it come the messages of the floods a server can send without pause.
#include "rfb/Decoder.h"
#include "rfb/ExtendedClipboard.h"
#include "rfb/LoopbackServer.h"
#include "support/rfb/WireWriter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace rfbtest {

using Bytes = std::vector<uint8_t>;

namespace flood {

// FramebufferUpdate's header and one rectangle's.
inline WireWriter& updateHeader(WireWriter& w, uint16_t rects)
{
    return w.u8(0).u8(0).u16(rects);
}
inline WireWriter& rect(
    WireWriter& w, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int32_t encoding)
{
    return w.u16(x).u16(y).u16(width).u16(height).u32(uint32_t(encoding));
}

// Everything the server says up to and with the first pixel, at once: a 3.8 handshake with None
// (the client reads it in order, whenever its own answers go), ServerInit and an update of one pixel.
inline Bytes handshake(uint16_t width, uint16_t height)
{
    WireWriter w;
    for (const char c : std::string("RFB 003.008\n"))
        w.u8(uint8_t(c));
    w.u8(1).u8(1).u32(0); // security types: None; SecurityResult: ok
    w.u16(width).u16(height).u8(32).u8(24).u8(0).u8(1).u16(255).u16(255).u16(255).u8(16).u8(8).u8(0);
    w.u8(0).u8(0).u8(0).u32(4).u8('d').u8('e').u8('s').u8('k');
    rect(updateHeader(w, 1), 0, 0, 1, 1, rfb::encoding::raw).pixel(0x336699);
    return w.bytes;
}

} // namespace flood

class FloodingServer {
public:
    FloodingServer(uint16_t width, uint16_t height, std::vector<Bytes> messages, Bytes last)
        : m_server([this, width, height, messages = std::move(messages), last = std::move(last)](
                       const LoopbackClient& c) { serve(c, width, height, messages, last); })
    { }
    ~FloodingServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
    }

    uint16_t port() const { return m_server.port(); }
    void go() { set(m_going); }
    void finish() { set(m_finishing); }
    // Blocks the calling thread until `count` messages are on their way (handed to the socket), or
    // false when the client went away first or a minute passed.
    bool waitForSent(uint64_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_sent >= count || m_gone; })
            && m_sent >= count;
    }
    uint64_t sent() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    void set(bool& flag)
    {
        {
            std::lock_guard lock(m_mutex);
            flag = true;
        }
        m_changed.notify_all();
    }

    void serve(const LoopbackClient& c, uint16_t width, uint16_t height, const std::vector<Bytes>& messages,
        const Bytes& last)
    {
        c.send(flood::handshake(width, height));
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_going || m_closing; });
        for (size_t i = 0; !m_finishing && !m_closing; ++i) {
            lock.unlock();
            const bool taken = c.send(messages[i % messages.size()]);
            c.discardWaiting(); // the client's requests: nobody answers them
            lock.lock();
            if (!taken) {
                m_gone = true;
                break;
            }
            ++m_sent;
            m_changed.notify_all();
        }
        if (!m_gone && !m_closing) {
            lock.unlock();
            c.send(last);
            lock.lock();
        }
        m_gone = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_closing; });
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_going = false;
    bool m_finishing = false;
    bool m_closing = false;
    bool m_gone = false; // nothing more is sent
    uint64_t m_sent = 0;
    LoopbackServer m_server; // last: it joins the script before the rest goes
};

namespace flood {

// A cursor of the largest side the client takes, opaque, its hotspot at (hotX, hotY).
inline Bytes cursor(uint16_t hotX, uint16_t hotY, uint32_t rgb = 0xFF8800)
{
    constexpr uint16_t side = 256;
    WireWriter w;
    rect(updateHeader(w, 1), hotX, hotY, side, side, rfb::encoding::cursor);
    for (int i = 0; i < side * side; ++i)
        w.pixel(rgb);
    return w.append(Bytes(size_t(side / 8) * side, 0xFF)).bytes;
}

// ServerCutText in Latin-1.
inline Bytes cutText(const std::string& latin1)
{
    WireWriter w;
    w.u8(3).u8(0).u8(0).u8(0).u32(uint32_t(latin1.size()));
    return w.append(std::span(reinterpret_cast<const uint8_t*>(latin1.data()), latin1.size())).bytes;
}

// An Extended Clipboard provide of `utf8` (no line ends), deflated as servers send it.
inline Bytes providedText(const std::string& utf8)
{
    WireWriter plain;
    plain.u32(uint32_t(utf8.size() + 1))
        .append(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
    const Bytes packed = Deflater(9).compress(plain.u8(0).bytes);
    WireWriter w;
    w.u8(3).u8(0).u8(0).u8(0).u32(uint32_t(-int32_t(4 + packed.size())));
    return w.u32(rfb::clipboard::provide | rfb::clipboard::textFormat).append(packed).bytes;
}

// ExtendedDesktopSize: a framebuffer of width × height with one screen of `id` covering it.
inline Bytes resize(uint16_t width, uint16_t height, uint32_t id)
{
    WireWriter w;
    rect(updateHeader(w, 1), 0, 0, width, height, rfb::encoding::extendedDesktopSize).u8(1).u8(0).u8(0).u8(0);
    return w.u32(id).u16(0).u16(0).u16(width).u16(height).u32(0).bytes;
}

inline Bytes bells(size_t count)
{
    return Bytes(count, 2);
}

// One update of `count` rectangles of one raw pixel each, across a framebuffer `width` wide.
inline Bytes tinyRects(uint16_t count, uint16_t width, uint32_t rgb)
{
    WireWriter w;
    updateHeader(w, count);
    for (uint16_t i = 0; i < count; ++i)
        rect(w, uint16_t(i % width), uint16_t(i / width), 1, 1, rfb::encoding::raw).pixel(rgb);
    return w.bytes;
}

// Text that deflates to about half its size, as text does (a repeated letter would shrink a
// thousandfold, and what waits in the socket buffers would take minutes to read).
inline std::string variedText(size_t size)
{
    std::string text(size, 'a');
    uint32_t state = 1;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = char('a' + (state >> 16) % 16);
    }
    return text;
}

struct Kind {
    std::string name;
    std::vector<Bytes> messages; // sent in turn, over and over
    Bytes last; // sent once, when the flood ends
};

// Every flood of one kind a server can send without pause, on a framebuffer of 64 × 64.
inline std::vector<Kind> kinds()
{
    Bytes resizes; // 64 sizes in turn, each with a screen of a new id
    for (uint16_t i = 0; i < 64; ++i) {
        const Bytes one = resize(uint16_t(32 + i), 24, i + 10);
        resizes.insert(resizes.end(), one.begin(), one.end());
    }
    return {
        {"cursor shapes", {cursor(1, 1), cursor(2, 2)}, cursor(200, 100)},
        // 1 MiB on the wire, 2 MiB as UTF-8 and as a QString.
        {"Latin-1 clipboard texts", {cutText(std::string(1 << 20, char(0xE9)))}, {}},
        // 2 MiB of text in about 1 MiB on the wire.
        {"extended clipboard texts", {providedText(variedText(2 << 20))}, {}},
        {"resizes", {resizes}, resize(48, 40, 7)},
        {"bells", {bells(4096)}, {}},
        {"tiny rectangles", {tinyRects(4096, 64, 0x112233), tinyRects(4096, 64, 0x445566)}, {}},
    };
}

} // namespace flood

} // namespace rfbtest
