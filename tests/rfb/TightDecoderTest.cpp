/*
 * Checks the Tight decoder on fill, copy, palette, gradient and JPEG rectangles. Streams come from
 * hand-written bytes or from the test encoders and go through a shared harness, which returns the
 * decoded framebuffer or expects a rejection. Compressed data depends on what came before: a zlib
 * stream runs on from one rectangle to the next, so each Deflater must be used in the order the
 * rectangles are decoded. Lossless results must match pixel for pixel, JPEG only within a
 * tolerance.
 */
#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/Encoders.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

namespace {

constexpr uint32_t opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// Basic compression of `data` on stream `id` with the copy filter, compressed by `deflater`.
void basicCopy(
    WireWriter& wire, int id, unsigned resetBits, Deflater& deflater, std::span<const uint8_t> data)
{
    // The stream number goes in bits 4 and 5, the streams to reset in the low four. Bit 6 stays
    // clear, so no filter byte follows and the copy filter applies.
    wire.u8(unsigned(id) << 4 | resetBits);
    // The deflater keeps its state between calls, so a caller needs one for each stream number and
    // must restart it only where the decoder is told to.
    const auto compressed = deflater.compress(data);
    wire.compactLength(uint32_t(compressed.size())).append(compressed);
}

// The rectangle's pixels row by row at 3 bytes each, which is what the copy filter carries.
std::vector<uint8_t> tpixels(const rfb::PixelBuffer& image, const Rect& r)
{
    WireWriter w;
    for (uint32_t p : pixelsOf(image, r))
        w.tpixel(p);
    return w.bytes;
}

// The largest difference in a single 8-bit channel, alpha included. Both lists must have the same
// length.
int maxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return worst;
}

} // namespace

TEST(TightDecoder, FillAndShortDataUseRedFirstPixelsUncompressed)
{
    WireWriter wire;
    wire.u8(0x80).tpixel(0x112233); // fill 3×2
    // 2×1 pixels at 3 bytes make 6, below the 12 from which data is compressed, so there is
    // neither a length nor a zlib stream.
    wire.u8(0x00).tpixel(0xAABBCC).tpixel(0x010203); // copy filter, 6 bytes: sent as they are
    // 0x40 says that a filter byte follows. Then come 1 for the palette filter and the number of
    // colours minus one.
    wire.u8(0x40)
        .u8(1)
        .u8(1)
        .tpixel(0xFF0000)
        .tpixel(0x0000FF) // two-colour palette, 10×2: 1 bit a pixel,
        .u8(0b10100000)
        .u8(0b01000000)
        .u8(0xFF)
        .u8(0b11000000); // rows padded to whole bytes
    const std::vector<Rect> rects {{0, 0, 3, 2}, {3, 0, 2, 1}, {0, 2, 10, 2}};
    const auto fb = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(10, 4), rects, wire.bytes);
    EXPECT_EQ(pixelsOf(fb, rects[0]), std::vector<uint32_t>(6, opaque(0x112233)));
    EXPECT_EQ(pixelsOf(fb, rects[1]), (std::vector<uint32_t> {opaque(0xAABBCC), opaque(0x010203)}));
    const uint32_t r = opaque(0xFF0000), b = opaque(0x0000FF);
    // A set bit picks the second colour, highest bit first. Ten pixels take two bytes, so the last
    // six bits of each row are padding.
    EXPECT_EQ(pixelsOf(fb, rects[2]),
        (std::vector<uint32_t> {b, r, b, r, r, r, r, r, r, b, //
            b, b, b, b, b, b, b, b, b, b}));
}

TEST(TightDecoder, TwoColourRowsOfEveryWidthRoundTrip)
{
    // Widths around whole bytes, at an offset that is not one, with every bit pattern in a byte.
    for (const int width : {1, 7, 8, 9, 15, 16, 17, 64, 259}) {
        // Three more columns than the rectangle needs, so that it can start at x = 3.
        rfb::PixelBuffer image(width + 3, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width + 3; ++x)
                image.row(y)[x] = ((x * 37 + y * 101) * 2654435761u >> 13 & 1) ? opaque(0x123456) : opaque(0xFEDCBA);
        image.row(0)[3] = opaque(0x123456); // both colours, even in one pixel's width
        image.row(1)[3] = opaque(0xFEDCBA);
        const Rect r {3, 0, width, 8};
        TightStreams streams;
        WireWriter wire;
        // At one bit a pixel, eight rows of width 8 make 8 bytes and go uncompressed, while width
        // 9 makes 16 and is compressed, so the widths cover both paths.
        encodeTight(wire, streams, image, r);
        const auto fb = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(width + 3, 8), {r}, wire.bytes);
        EXPECT_EQ(pixelsOf(fb, r), pixelsOf(image, r)) << "width " << width;
    }
}

TEST(TightDecoder, TwelveBytesOfDataAreCompressedElevenAreNot)
{
    Deflater stream0;
    WireWriter wire;
    const std::vector<uint8_t> twelve {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // 4 pixels at 3 bytes are exactly 12, the smallest size that is compressed.
    basicCopy(wire, 0, 0, stream0, twelve); // 4×1: compressed, with a length
    // With three colours each index is a whole byte. The limit applies to the 11 index bytes; the
    // palette before them does not count.
    wire.u8(0x40).u8(1).u8(2).tpixel(1).tpixel(2).tpixel(3); // 11×1, three colours: 11 index bytes
    for (unsigned i = 0; i < 11; ++i)
        wire.u8(i % 3);
    const std::vector<Rect> rects {{0, 0, 4, 1}, {0, 1, 11, 1}};
    const auto fb = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(11, 2), rects, wire.bytes);
    EXPECT_EQ(pixelsOf(fb, rects[0]),
        (std::vector<uint32_t> {opaque(0x010203), opaque(0x040506), opaque(0x070809), opaque(0x0A0B0C)}));
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(fb.row(1)[x], opaque(uint32_t(1 + x % 3)));
}

TEST(TightDecoder, RoundTripsEveryLosslessFilter)
{
    const auto image = makeDesktopImage(320, 200);
    // The last two rectangles overlap earlier ones but show the same image, so drawing them must
    // not change the expected pixels.
    const std::vector<Rect> rects {{0, 0, 160, 100}, {160, 0, 160, 100}, {0, 100, 160, 100},
        {160, 100, 160, 100}, {30, 40, 1, 1}, {200, 110, 90, 60}};
    // Shared by all the rectangles, because the zlib streams carry over from one to the next.
    TightStreams streams;
    WireWriter wire;
    for (size_t i = 0; i < rects.size(); ++i)
        encodeTight(wire, streams, image, rects[i], std::nullopt, /*gradient*/ i % 2 == 1);
    const auto fb = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(320, 200), rects, wire.bytes);
    for (const Rect& r : rects)
        EXPECT_EQ(pixelsOf(fb, r), pixelsOf(image, r)) << r.x << "," << r.y;
}

TEST(TightDecoder, DecodesJpegIntoTheRectangle)
{
    const auto image = makeDesktopImage(320, 200);
    const Rect photo {200, 110, 96, 64};
    for (bool progressive : {false, true}) {
        WireWriter wire;
        const auto jpeg = encodeJpeg(image, photo, 95, progressive);
        // The JPEG control byte is followed by the length and the file itself, outside the zlib
        // streams.
        wire.u8(0x90).compactLength(uint32_t(jpeg.size())).append(jpeg);
        const auto fb = decodeBothWays(rfb::encoding::tight, numberedBuffer(320, 200), {photo}, wire.bytes);
        // JPEG is lossy, so the pixels need only be close: no channel may be off by more than 24.
        EXPECT_LE(maxChannelDifference(pixelsOf(fb, photo), pixelsOf(image, photo)), 24) << progressive;
        for (uint32_t p : pixelsOf(fb, photo))
            ASSERT_EQ(p >> 24, 0xFFu);
        // The pixel just left of the photo must keep its starting value, which shows that nothing
        // is written outside the rectangle on that side.
        EXPECT_EQ(fb.row(photo.y)[photo.x - 1], numberedBuffer(320, 200).row(photo.y)[photo.x - 1]);
    }
}

// Each rectangle's control byte may reset streams before its data is read, whatever its type.
TEST(TightDecoder, ResetBitsRestartExactlyTheNamedStreams)
{
    const auto image = makeDesktopImage(64, 48);
    const Rect a {0, 0, 64, 16}, b {0, 16, 64, 16}, c {0, 32, 64, 16};
    const auto jpeg = encodeJpeg(image, c, 90);
    struct Case {
        const char* what;
        unsigned middleControl; // the rectangle between two stream-0 rectangles
        bool serverResetsStream0; // the server restarted its stream 0 after the middle rectangle
        bool valid;
    };
    // Bit n of the low half resets stream n: 0x81 names stream 0, 0x82 stream 1 and 0x9F all four.
    // A case is valid when the decoder is told to reset stream 0 exactly if the server restarted
    // it.
    const Case cases[] = {
        {"fill resets stream 0", 0x81, true, true},
        {"fill resets only stream 1", 0x82, false, true},
        {"JPEG resets stream 0", 0x91, true, true},
        {"JPEG resets all four", 0x9F, true, true},
        {"server restarted without saying so", 0x80, true, false},
        {"decoder told to reset what the server kept", 0x81, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Deflater stream0;
        WireWriter wire;
        basicCopy(wire, 0, 0, stream0, tpixels(image, a));
        wire.u8(k.middleControl);
        // A JPEG needs its length and data here; a fill needs just one pixel.
        if ((k.middleControl >> 4) == 0x9)
            wire.compactLength(uint32_t(jpeg.size())).append(jpeg);
        else
            wire.tpixel(0x336699);
        // From here the server's data starts a new zlib stream, which the decoder can read only if
        // it has dropped its old state.
        if (k.serverResetsStream0)
            stream0.reset();
        basicCopy(wire, 0, 0, stream0, tpixels(image, b));
        const Rect middle = (k.middleControl >> 4) == 0x9 ? c : Rect {0, 32, 64, 16};
        if (k.valid) {
            const auto fb
                = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(64, 48), {a, middle, b}, wire.bytes);
            // This rectangle is on stream 0 after the middle one, so it comes out right only if
            // both sides agree about the reset.
            EXPECT_EQ(pixelsOf(fb, b), pixelsOf(image, b));
        } else {
            expectRejected(rfb::encoding::tight, rfb::PixelBuffer(64, 48), {a, middle, b}, wire.bytes);
        }
    }

    // Streams are independent: rectangles on streams 0 and 1 interleave, and a reset of stream 1 in a
    // basic rectangle's own control byte applies before that rectangle's data.
    Deflater s0, s1;
    WireWriter wire;
    basicCopy(wire, 0, 0, s0, tpixels(image, a));
    basicCopy(wire, 1, 0, s1, tpixels(image, b));
    s1.reset();
    basicCopy(wire, 1, 0x2, s1, tpixels(image, c));
    basicCopy(wire, 0, 0, s0, tpixels(image, b));
    // The area b is drawn twice, last from stream 0. That its pixels are right at the end shows
    // that the reset of stream 1 left stream 0 alone.
    const auto fb = decodeBothWays(rfb::encoding::tight, rfb::PixelBuffer(64, 48), {a, b, c, b}, wire.bytes);
    EXPECT_EQ(pixelsOf(fb, c), pixelsOf(image, c));
    EXPECT_EQ(pixelsOf(fb, b), pixelsOf(image, b));
}

TEST(TightDecoder, RejectsHostileRectangles)
{
    const auto image = makeDesktopImage(64, 48);
    const Rect rect {0, 0, 16, 8}; // 384 bytes of TPIXELs
    // Compresses on a fresh stream, so the data is valid zlib and only its inflated size is wrong.
    auto compressed = [](size_t bytes) {
        Deflater d;
        return d.compress(std::vector<uint8_t>(bytes, 7));
    };
    struct Case {
        const char* what;
        WireWriter wire;
    };
    std::vector<Case> cases;
    // JPEG, at 9, is the highest type used in these tests. The bytes that follow are there so that
    // the type, not a lack of data, is the reason to reject.
    cases.push_back({"compression type 10", WireWriter {}.u8(0xA0).append(std::vector<uint8_t>(64, 0))});
    cases.push_back({"compression type 15", WireWriter {}.u8(0xF0).append(std::vector<uint8_t>(64, 0))});
    cases.push_back({"filter 3", WireWriter {}.u8(0x40).u8(3).append(std::vector<uint8_t>(64, 0))});
    // No data follows, so the length alone has to be refused.
    cases.push_back({"length beyond the rectangle's bound", WireWriter {}.u8(0x00).compactLength(4000000)});
    // One byte less and one byte more than the 384 that the rectangle needs.
    const auto shortData = compressed(383), longData = compressed(385);
    cases.push_back({"inflates short",
        WireWriter {}.u8(0x00).compactLength(uint32_t(shortData.size())).append(shortData)});
    cases.push_back(
        {"inflates long", WireWriter {}.u8(0x00).compactLength(uint32_t(longData.size())).append(longData)});
    cases.push_back(
        {"not zlib", WireWriter {}.u8(0x00).compactLength(20).append(std::vector<uint8_t>(20, 0xEE))});
    WireWriter palette;
    // 0x60 is stream 2 with a filter byte to follow.
    palette.u8(0x60).u8(1).u8(2).tpixel(1).tpixel(2).tpixel(3); // three colours, 8-bit indices
    std::vector<uint8_t> indices(128, 1);
    // 16×8 pixels need 128 indices. Three colours allow 0 to 2, so this single 3 is the first
    // value out of range.
    indices[77] = 3;
    Deflater d;
    const auto z = d.compress(indices);
    palette.compactLength(uint32_t(z.size())).append(z);
    cases.push_back({"palette index out of range", palette});
    // One row too many: 16×9 for a 16×8 rectangle.
    const auto wrongSize = encodeJpeg(image, {0, 0, 16, 9}, 80);
    cases.push_back({"JPEG of another size",
        WireWriter {}.u8(0x90).compactLength(uint32_t(wrongSize.size())).append(wrongSize)});
    const auto jpeg = encodeJpeg(image, rect, 80);
    // The length given matches the halved data, so the rectangle is complete on the wire and only
    // the image inside it is cut off.
    cases.push_back({"JPEG cut short",
        WireWriter {}
            .u8(0x90)
            .compactLength(uint32_t(jpeg.size() / 2))
            .append(std::span(jpeg).first(jpeg.size() / 2))});
    cases.push_back(
        {"not a JPEG", WireWriter {}.u8(0x90).compactLength(100).append(std::vector<uint8_t>(100, 0x5A))});
    cases.push_back({"empty JPEG", WireWriter {}.u8(0x90).compactLength(0)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRejected(rfb::encoding::tight, rfb::PixelBuffer(64, 48), {rect}, c.wire.bytes);
    }
}
