#pragma once
// Drives a decoder the way the protocol core does: the bytes received so far in a buffer, decode()
// called on what has not been consumed yet, and more bytes appended whenever it asks for them.
// Feeding a stream whole and one byte at a time must give the same pixels.
#include "rfb/Decoder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <vector>

namespace rfbtest {

inline constexpr size_t wholeStream = SIZE_MAX;

struct DecoderStalled : std::runtime_error {
    DecoderStalled()
        : std::runtime_error("the decoder wants more bytes than the stream holds")
    { }
};
struct BytesLeftOver : std::runtime_error {
    BytesLeftOver()
        : std::runtime_error("the decoder left bytes of its rectangles unread")
    { }
};

// Decodes `rects` one after the other from `wire`, handing over at most `chunk` new bytes at a time.
// Throws ProtocolError from the decoder, DecoderStalled or BytesLeftOver.
inline void feed(int32_t encoding, rfb::PixelBuffer& fb, const std::vector<rfb::Rect>& rects,
    std::span<const uint8_t> wire, size_t chunk)
{
    const auto decoder = rfb::makeDecoder(encoding);
    std::vector<uint8_t> pending;
    size_t next = 0;
    auto receive = [&] {
        const size_t n = std::min(chunk, wire.size() - next);
        pending.insert(pending.end(), wire.begin() + next, wire.begin() + next + n);
        next += n;
        return n > 0;
    };
    receive();
    for (const rfb::Rect& rect : rects) {
        decoder->begin(rect);
        fb.beforeDrawing(rect);
        for (;;) {
            rfb::ByteReader in(pending);
            const bool done = decoder->decode(in, fb);
            pending.erase(pending.begin(), pending.begin() + ptrdiff_t(in.position()));
            if (done) {
                fb.markDrawn(rect);
                break;
            }
            if (!receive())
                throw DecoderStalled();
        }
    }
    if (!pending.empty() || next != wire.size())
        throw BytesLeftOver();
}

// The framebuffer after decoding `wire` whole, checked to equal the one decoded byte by byte.
inline rfb::PixelBuffer decodeBothWays(int32_t encoding, const rfb::PixelBuffer& start,
    const std::vector<rfb::Rect>& rects, std::span<const uint8_t> wire)
{
    rfb::PixelBuffer whole = start;
    rfb::PixelBuffer byteByByte = start;
    feed(encoding, whole, rects, wire, wholeStream);
    feed(encoding, byteByByte, rects, wire, 1);
    whole.settleAll(); // fills left unwritten are read next
    byteByByte.settleAll();
    EXPECT_TRUE(whole.pixels() == byteByByte.pixels())
        << "pixels differ when the stream arrives byte by byte";
    return whole;
}

// Both ways of feeding must reject the stream with a ProtocolError.
inline void expectRejected(int32_t encoding, const rfb::PixelBuffer& start,
    const std::vector<rfb::Rect>& rects, std::span<const uint8_t> wire)
{
    for (size_t chunk : {wholeStream, size_t(1)}) {
        rfb::PixelBuffer fb = start;
        EXPECT_THROW(feed(encoding, fb, rects, wire, chunk), rfb::ProtocolError) << "chunk " << chunk;
    }
}

// A w×h buffer whose every pixel differs, so misplaced writes show.
inline rfb::PixelBuffer numberedBuffer(int w, int h)
{
    rfb::PixelBuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fb.row(y)[x] = 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
    return fb;
}

// The pixels of `r` in `fb`, rows packed.
inline std::vector<uint32_t> pixelsOf(const rfb::PixelBuffer& fb, const rfb::Rect& r)
{
    std::vector<uint32_t> out;
    for (int y = r.y; y < r.y + r.h; ++y)
        out.insert(out.end(), fb.row(y) + r.x, fb.row(y) + r.x + r.w);
    return out;
}

} // namespace rfbtest
