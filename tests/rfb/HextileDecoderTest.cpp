#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/Encoders.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

namespace {
constexpr uint8_t raw = 1, background = 2, foreground = 4, anySubrects = 8, coloured = 16;
}

// A 20×18 rectangle: tiles 16×16, 4×16, 16×2 and 4×2.
TEST(HextileDecoder, CarriesColoursFromTileToTileAndHandlesEdgeTiles)
{
    const uint32_t bg = 0x0000FF, fg = 0xFFFF00, red = 0xFF0000;
    WireWriter wire;
    // 16×16: background, foreground, one foreground subrectangle 2×3 at (14, 13).
    wire.u8(background | foreground | anySubrects).pixel(bg).pixel(fg).u8(1).u8(14 << 4 | 13).u8(1 << 4 | 2);
    // 4×16: nothing specified: the background alone, carried over.
    wire.u8(0);
    // 16×2: the carried foreground as a 1×1 subrectangle at (15, 1).
    wire.u8(anySubrects).u8(1).u8(15 << 4 | 1).u8(0);
    // 4×2: raw, then nothing is left for later tiles to carry but the raw pixels.
    wire.u8(raw).pixel(1).pixel(2).pixel(3).pixel(4).pixel(5).pixel(6).pixel(7).pixel(8);
    const Rect rect {2, 1, 20, 18};
    const auto fb = decodeBothWays(rfb::encoding::hextile, numberedBuffer(24, 20), {rect}, wire.bytes);

    auto at = [&](int x, int y) { return fb.row(rect.y + y)[rect.x + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), bg);
    EXPECT_EQ(at(13, 12), bg);
    EXPECT_EQ(at(14, 13), fg);
    EXPECT_EQ(at(15, 15), fg);
    EXPECT_EQ(at(19, 15), bg);
    EXPECT_EQ(at(15, 17), fg);
    EXPECT_EQ(at(14, 17), bg);
    EXPECT_EQ(at(16, 16), 1u);
    EXPECT_EQ(at(19, 17), 8u);
    EXPECT_EQ(fb.row(rect.y)[rect.x - 1], numberedBuffer(24, 20).row(rect.y)[rect.x - 1]);

    // Coloured subrectangles bring their own colour and leave the tile's foreground alone.
    WireWriter second;
    second.u8(background | anySubrects | coloured).pixel(bg).u8(1).pixel(red).u8(0).u8(0);
    const auto small
        = decodeBothWays(rfb::encoding::hextile, rfb::PixelBuffer(2, 2), {{0, 0, 2, 2}}, second.bytes);
    EXPECT_EQ(pixelsOf(small, {0, 0, 2, 2}),
        (std::vector<uint32_t> {0xFF000000 | red, 0xFF000000 | bg, 0xFF000000 | bg, 0xFF000000 | bg}));
}

TEST(HextileDecoder, RoundTripsADesktopPicture)
{
    const auto image = makeDesktopImage(300, 200);
    const std::vector<Rect> rects {{0, 0, 300, 100}, {7, 100, 290, 100}, {0, 100, 7, 33}};
    WireWriter wire;
    for (const Rect& r : rects)
        encodeHextile(wire, image, r);
    const auto fb = decodeBothWays(rfb::encoding::hextile, rfb::PixelBuffer(300, 200), rects, wire.bytes);
    for (const Rect& r : rects)
        EXPECT_EQ(pixelsOf(fb, r), pixelsOf(image, r));
}

TEST(HextileDecoder, RejectsSubrectanglesOutsideTheirTile)
{
    // x/y nibble, (w-1)/(h-1) nibble, in a 4×3 rectangle (a single, partial tile).
    const std::pair<uint8_t, uint8_t> subrects[]
        = {{4 << 4, 0}, {0 << 4 | 3, 0}, {2 << 4, 2 << 4}, {0, 3}, {0xFF, 0xFF}};
    for (auto [xy, wh] : subrects) {
        WireWriter wire;
        wire.u8(background | foreground | anySubrects).pixel(0).pixel(0xFFFFFF).u8(1).u8(xy).u8(wh);
        expectRejected(rfb::encoding::hextile, rfb::PixelBuffer(8, 8), {{1, 1, 4, 3}}, wire.bytes);
    }
}
