/*
 * Feeds hand-written RRE rectangles to the decoder and checks the pixels drawn, or that
 * subrectangles reaching outside their rectangle are rejected.
 */
#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/WireWriter.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

TEST(RreDecoder, FillsTheBackgroundThenEachSubrectangle)
{
    WireWriter wire;
    wire.u32(2).pixel(0x102030);
    wire.pixel(0xFF0000).u16(0).u16(0).u16(2).u16(1);
    // Positions count from the rectangle's own corner: 3,2 inside a rectangle at 1,1 is
    // framebuffer pixel 4,3.
    wire.pixel(0x00FF00).u16(3).u16(2).u16(1).u16(1); // the bottom right corner
    const auto fb = decodeBothWays(rfb::encoding::rre, numberedBuffer(6, 4), {{1, 1, 4, 3}}, wire.bytes);
    const uint32_t b = 0xFF102030u, r = 0xFFFF0000u, g = 0xFF00FF00u;
    EXPECT_EQ(pixelsOf(fb, {1, 1, 4, 3}), (std::vector<uint32_t> {r, r, b, b, b, b, b, b, b, b, b, g}));
}

TEST(RreDecoder, RejectsSubrectanglesOutsideTheRectangle)
{
    struct Sub {
        unsigned x, y, w, h;
    };
    // The third starts inside but ends at 2 + 3 = 5, past width 4. In the last, 65535 + 2 would
    // wrap to 1 in 16 bits.
    for (const Sub& s :
        {Sub {4, 0, 1, 1}, {0, 3, 1, 1}, {2, 0, 3, 1}, {0, 0, 65535, 65535}, {65535, 0, 2, 1}}) {
        WireWriter wire;
        wire.u32(1).pixel(0).pixel(0xFFFFFF).u16(s.x).u16(s.y).u16(s.w).u16(s.h);
        expectRejected(rfb::encoding::rre, rfb::PixelBuffer(8, 8), {{1, 1, 4, 3}}, wire.bytes);
    }
}
