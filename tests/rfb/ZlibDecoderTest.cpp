/*
 * Checks the zlib rectangle decoder from both sides: encoded pieces of a desktop image must decode
 * to the same pixels, and malformed blocks must be rejected. A block is a 32-bit length followed
 * by deflated pixels, and the blocks of one connection continue a single stream, so they only
 * decode in order.
 */
#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/Encoders.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

TEST(ZlibDecoder, OneStreamSpansAllRectangles)
{
    const auto image = makeDesktopImage(120, 80);
    // An empty rectangle sits mid-stream, and the last one lies inside the first; both show the
    // same image, so the overlap does not disturb the comparison.
    const std::vector<Rect> rects {{0, 0, 120, 40}, {0, 40, 120, 40}, {3, 3, 0, 0}, {10, 10, 5, 5}};
    Deflater deflater;
    WireWriter wire;
    for (const Rect& r : rects)
        encodeZlib(wire, deflater, image, r);
    const auto fb = decodeBothWays(rfb::encoding::zlib, rfb::PixelBuffer(120, 80), rects, wire.bytes);
    for (const Rect& r : rects)
        EXPECT_EQ(pixelsOf(fb, r), pixelsOf(image, r));

    // The second block was compressed against the first one's dictionary: alone it is not valid.
    WireWriter alone;
    Deflater fresh;
    WireWriter first;
    encodeZlib(first, fresh, image, rects[0]);
    // A fresh deflater gives the same first block again, so its size is the offset where the
    // second begins.
    alone.append(std::span(wire.bytes).subspan(first.bytes.size()));
    rfb::PixelBuffer fb2(120, 80);
    EXPECT_THROW(feed(rfb::encoding::zlib, fb2, {rects[1], rects[2], rects[3]}, alone.bytes, wholeStream),
        rfb::ProtocolError);
}

TEST(ZlibDecoder, RejectsBlocksThatDoNotHoldExactlyTheRectangle)
{
    const Rect rect {0, 0, 4, 4};
    // A 4×4 rectangle takes 4 * 4 * 4 = 64 raw bytes; declaredLength replaces only the length
    // prefix.
    auto block = [](size_t rawBytes, std::optional<uint32_t> declaredLength = std::nullopt) {
        Deflater deflater;
        const auto data = deflater.compress(std::vector<uint8_t>(rawBytes, 0x42));
        WireWriter wire;
        wire.u32(declaredLength.value_or(uint32_t(data.size()))).append(data);
        return wire.bytes;
    };
    expectRejected(rfb::encoding::zlib, rfb::PixelBuffer(4, 4), {rect}, block(63)); // one byte short
    expectRejected(rfb::encoding::zlib, rfb::PixelBuffer(4, 4), {rect}, block(65)); // one byte over
    expectRejected(rfb::encoding::zlib, rfb::PixelBuffer(4, 4), {rect}, block(64, 0xFFFFFFFF)); // huge length
    WireWriter garbage;
    garbage.u32(16);
    for (int i = 0; i < 16; ++i)
        garbage.u8(0xA5);
    expectRejected(rfb::encoding::zlib, rfb::PixelBuffer(4, 4), {rect}, garbage.bytes);
}
