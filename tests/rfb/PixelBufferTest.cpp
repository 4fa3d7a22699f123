#include "rfb/PixelBuffer.h"

#include <gtest/gtest.h>

using namespace rfb;

namespace {

TEST(PixelBuffer, FillsExactlyItsRectangleSmallOrLarge)
{
    // Large fills take another path; odd offsets and widths leave rows unaligned at both ends.
    const Rect cases[] = {{3, 2, 5, 4}, {0, 0, 1000, 600}, {3, 1, 997, 599}, {1, 5, 514, 513}};
    for (const Rect& r : cases) {
        PixelBuffer pixels(1003, 607);
        pixels.fill(r, 0xFF123456u);
        pixels.settleAll();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                ASSERT_EQ(pixels.row(y)[x], inside ? 0xFF123456u : 0xFF000000u)
                    << r.w << "x" << r.h << " at " << r.x << "," << r.y << ": pixel " << x << "," << y;
            }
    }
}

} // namespace
