#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/WireWriter.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

namespace {

// What a copy must give: the source pixels as they were before the copy, whatever the overlap.
rfb::PixelBuffer expectedCopy(const rfb::PixelBuffer& start, const Rect& dst, int sx, int sy)
{
    rfb::PixelBuffer out = start;
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x)
            out.row(dst.y + y)[dst.x + x] = start.row(sy + y)[sx + x];
    return out;
}

} // namespace

TEST(CopyRectDecoder, CopiesCorrectlyInEveryOverlapDirection)
{
    struct Case {
        Rect dst;
        int sx, sy;
    };
    const Case cases[] = {
        {{10, 10, 8, 6}, 0, 0}, // apart
        {{3, 3, 10, 8}, 2, 2}, // down and right by one, overlapping
        {{2, 2, 10, 8}, 3, 3}, // up and left by one, overlapping
        {{2, 5, 10, 8}, 2, 4}, // straight down
        {{5, 2, 10, 8}, 4, 2}, // straight right
        {{0, 0, 20, 16}, 0, 0}, // onto itself
        {{19, 15, 1, 1}, 0, 0}, // one pixel, corner to corner
    };
    const auto start = numberedBuffer(20, 16);
    for (const Case& c : cases) {
        WireWriter wire;
        wire.u16(unsigned(c.sx)).u16(unsigned(c.sy));
        const auto fb = decodeBothWays(rfb::encoding::copyRect, start, {c.dst}, wire.bytes);
        EXPECT_TRUE(fb.pixels() == expectedCopy(start, c.dst, c.sx, c.sy).pixels())
            << c.dst.x << "," << c.dst.y << " from " << c.sx << "," << c.sy;
    }
}

TEST(CopyRectDecoder, RejectsASourceOutsideTheFramebuffer)
{
    const Rect dst {0, 0, 8, 8};
    for (auto [sx, sy] : {std::pair {13, 0}, {0, 9}, {65535, 0}, {0, 65535}, {20, 16}}) {
        WireWriter wire;
        wire.u16(unsigned(sx)).u16(unsigned(sy));
        expectRejected(rfb::encoding::copyRect, numberedBuffer(20, 16), {dst}, wire.bytes);
    }
}
