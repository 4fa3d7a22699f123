/*
 * Checks the ZRLE decoder with tiles written byte by byte, whose pixels are known in advance, and
 * with an encoded desktop image. Tile bytes are gathered in a WireWriter, deflated into a
 * length-prefixed block and fed to the decoder. Rectangles of one connection must share a
 * Deflater, because each block continues the stream of the one before.
 */
#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/Encoders.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

namespace {

// Compresses the tiles as the next block of the deflater's stream, so calls must follow the order
// in which the blocks are sent.
std::vector<uint8_t> zrleBlock(Deflater& deflater, const WireWriter& tiles)
{
    const auto compressed = deflater.compress(tiles.bytes);
    WireWriter wire;
    wire.u32(uint32_t(compressed.size())).append(compressed);
    return wire.bytes;
}

// Starts a new stream, so the result can only be the first block of a connection.
std::vector<uint8_t> zrleBlock(const WireWriter& tiles)
{
    Deflater deflater;
    return zrleBlock(deflater, tiles);
}

// The wire carries three bytes a pixel; the expected framebuffer value has the top byte set to
// 0xFF.
constexpr uint32_t opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

} // namespace

// 262×5: four 64×5 tiles and a 6×5 one, one per subencoding.
TEST(ZrleDecoder, DecodesEverySubencoding)
{
    const uint32_t a = 0x112233, b = 0x445566, c = 0x778899;
    WireWriter tiles;
    tiles.u8(1).cpixel(a); // solid
    // A run is the sum of its length bytes plus one, and a byte of 255 means another follows: 255
    // + 44 + 1 = 300, then 19 + 1 = 20, which together fill 64 * 5 = 320 pixels.
    tiles.u8(128).cpixel(b).u8(255).u8(44).cpixel(c).u8(19); // plain RLE: 300 + 20
    tiles.u8(3).cpixel(a).cpixel(b).cpixel(c); // packed palette, 2 bits a pixel
    // Four pixels share a byte, the leftmost in the top bits: x = 0 gives indices 0, 1, 2, 0, or
    // 0x18. A row of 64 needs no padding.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 64; x += 4)
            tiles.u8(unsigned((x % 3) << 6 | ((x + 1) % 3) << 4 | ((x + 2) % 3) << 2 | (x + 3) % 3));
    // 130 is 128 plus two colours. Index 0 without the top bit is a single pixel of c; 0x81 starts
    // a run of index 1, 255 + 63 + 1 = 319 pixels of a.
    tiles.u8(130).cpixel(c).cpixel(a).u8(0).u8(0x81).u8(255).u8(63); // palette RLE: 1 + 319
    tiles.u8(0); // raw
    for (int i = 0; i < 30; ++i)
        tiles.cpixel(uint32_t(i));

    // The offset from the buffer's corner shows whether tiles are placed relative to the
    // rectangle.
    const Rect rect {1, 2, 262, 5};
    const auto fb = decodeBothWays(rfb::encoding::zrle, rfb::PixelBuffer(264, 8), {rect}, zrleBlock(tiles));
    auto at = [&](int x, int y) { return fb.row(rect.y + y)[rect.x + x]; };
    const uint32_t palette[] = {a, b, c};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Runs continue across rows, so they are checked by position in the tile: the change
            // at 300 falls at row 4, column 44.
            const int i = y * 64 + x;
            ASSERT_EQ(at(x, y), opaque(a));
            ASSERT_EQ(at(64 + x, y), opaque(i < 300 ? b : c)) << i;
            ASSERT_EQ(at(128 + x, y), opaque(palette[x % 3])) << x;
            ASSERT_EQ(at(192 + x, y), opaque(i == 0 ? c : a)) << i;
        }
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(at(256 + x, y), opaque(uint32_t(y * 6 + x)));
    }
}

TEST(ZrleDecoder, PackedPaletteRowsArePaddedToWholeBytes)
{
    const uint32_t p[] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
    WireWriter tiles;
    // Three pixels use the top three bits of a byte and the next row starts a new one: 101 and
    // 010. This tile takes 1 + 3 + 3 + 2 = 9 bytes, the split point used below.
    tiles.u8(2).cpixel(p[0]).cpixel(p[1]).u8(0b10100000).u8(0b01000000); // 1 bit a pixel
    tiles.u8(5); // 4 bits a pixel
    for (uint32_t c : p)
        tiles.cpixel(c);
    // Row 0 holds indices 0, 1, 2 and a padding nibble, row 1 holds 3, 4, 0 and another.
    tiles.u8(0x01).u8(0x20).u8(0x34).u8(0x00);
    const std::vector<Rect> rects {{0, 0, 3, 2}, {3, 0, 3, 2}};
    Deflater deflater;
    WireWriter wire;
    for (size_t i = 0; i < rects.size(); ++i) {
        WireWriter one;
        one.bytes.assign(tiles.bytes.begin() + (i == 0 ? 0 : 9),
            tiles.bytes.begin() + (i == 0 ? 9 : ptrdiff_t(tiles.bytes.size())));
        wire.append(zrleBlock(deflater, one));
    }
    const auto fb = decodeBothWays(rfb::encoding::zrle, rfb::PixelBuffer(6, 2), rects, wire.bytes);
    EXPECT_EQ(pixelsOf(fb, rects[0]),
        (std::vector<uint32_t> {opaque(p[1]), opaque(p[0]), opaque(p[1]), //
            opaque(p[0]), opaque(p[1]), opaque(p[0])}));
    EXPECT_EQ(pixelsOf(fb, rects[1]),
        (std::vector<uint32_t> {opaque(p[0]), opaque(p[1]), opaque(p[2]), //
            opaque(p[3]), opaque(p[4]), opaque(p[0])}));
}

TEST(ZrleDecoder, OneZlibStreamSpansTheWholeConnection)
{
    const auto image = makeDesktopImage(200, 150);
    const std::vector<Rect> rects {{0, 0, 200, 70}, {0, 70, 130, 80}, {130, 70, 70, 80}, {5, 5, 0, 0}};
    Deflater deflater;
    WireWriter wire;
    std::vector<size_t> blockEnds;
    for (const Rect& r : rects) {
        encodeZrle(wire, deflater, image, r);
        blockEnds.push_back(wire.bytes.size());
    }
    const auto fb = decodeBothWays(rfb::encoding::zrle, rfb::PixelBuffer(200, 150), rects, wire.bytes);
    for (const Rect& r : rects)
        EXPECT_EQ(pixelsOf(fb, r), pixelsOf(image, r));

    // A decoder that did not see the first block cannot read the second.
    rfb::PixelBuffer fresh(200, 150);
    // Takes the second block whole, with its length prefix, so only the missing stream history can
    // make it fail.
    const auto rest = std::span(wire.bytes).subspan(blockEnds[0], blockEnds[1] - blockEnds[0]);
    EXPECT_THROW(feed(rfb::encoding::zrle, fresh, {rects[1]}, rest, wholeStream), rfb::ProtocolError);
}

TEST(ZrleDecoder, RejectsHostileTiles)
{
    const Rect tile {0, 0, 8, 4}; // one 8×4 tile, 32 pixels
    struct Case {
        const char* what;
        WireWriter tiles;
    };
    std::vector<Case> cases;
    // A length byte of 32 means 33 pixels, one more than the tile has.
    cases.push_back({"plain run one past the tile", WireWriter {}.u8(128).cpixel(1).u8(32)});
    // 31 + 2 = 33: each run fits alone, but the sum does not.
    cases.push_back(
        {"plain runs adding up past the tile", WireWriter {}.u8(128).cpixel(1).u8(30).cpixel(2).u8(1)});
    cases.push_back({"endless run length", WireWriter {}.u8(128).cpixel(1).u8(255).u8(255).u8(255).u8(255)});
    cases.push_back({"palette run past the tile", WireWriter {}.u8(130).cpixel(1).cpixel(2).u8(0x80).u8(32)});
    cases.push_back({"palette RLE index out of range", WireWriter {}.u8(130).cpixel(1).cpixel(2).u8(2)});
    cases.push_back(
        {"palette RLE run index out of range", WireWriter {}.u8(130).cpixel(1).cpixel(2).u8(0x82).u8(0)});
    WireWriter packed;
    packed.u8(3).cpixel(1).cpixel(2).cpixel(3);
    // Each row takes two bytes, so byte 5 ends row 2 and its low two bits are the pixel at x = 7.
    for (int i = 0; i < 8; ++i)
        packed.u8(i == 5 ? 0x03 : 0x00); // index 3 of a 3-colour palette
    cases.push_back({"packed palette index out of range", packed});
    for (unsigned subencoding : {17u, 100u, 127u, 129u})
        cases.push_back(
            {"unknown subencoding", WireWriter {}.u8(subencoding).append(std::vector<uint8_t>(200, 0))});
    // A raw tile takes 32 * 3 = 96 bytes; this one is a byte short.
    cases.push_back({"tile data ends early", WireWriter {}.u8(0).append(std::vector<uint8_t>(95, 0))});
    // The first solid tile already fills the rectangle, so the second has no place.
    cases.push_back({"data after the last tile", WireWriter {}.u8(1).cpixel(1).u8(1).cpixel(2)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRejected(rfb::encoding::zrle, rfb::PixelBuffer(8, 4), {tile}, zrleBlock(c.tiles));
    }

    WireWriter hugeLength;
    hugeLength.u32(0x7FFFFFFF);
    expectRejected(rfb::encoding::zrle, rfb::PixelBuffer(8, 4), {tile}, hugeLength.bytes);
    WireWriter notZlib;
    // The length matches the eight bytes that follow, so it is the content that must be refused.
    notZlib.u32(8).u32(0xDEADBEEF).u32(0xDEADBEEF);
    expectRejected(rfb::encoding::zrle, rfb::PixelBuffer(8, 4), {tile}, notZlib.bytes);
}
