// Large fills whose pixels the decoder leaves unwritten: whatever is drawn over, copied out of or read
// from them afterwards, the pictures published hold what writing every pixel would have given.
#include "DecoderHarness.h"
#include "rfb/Decoder.h"
#include "rfb/KeptAreaDecoding.h"
#include "rfb/PicturePublisher.h"
#include "support/rfb/WireWriter.h"

#include <gtest/gtest.h>

using namespace rfbtest;
using rfb::Rect;

namespace {

// The grid of expected pixels uses this width as its row stride, so a rectangle in the table below
// must lie inside 700×500 or its painting lands in the wrong row or past the end.
constexpr int width = 700, height = 500;

uint32_t patternPixel(int x, int y)
{
    // The shift binds tighter than the bitwise or: the product is brought down to 24 bits first,
    // so the top byte stays 0xFF for every x and y.
    return 0xFF000000u | uint32_t(x * 7919 + y * 104729) * 2654435761u >> 8;
}

// One rectangle sent by the server, and what it does to a framebuffer that writes every pixel.
struct Step {
    // The two plain fills give the same picture but reach the decoder through different encodings,
    // RRE without subrectangles and Tight's fill.
    enum class Kind { fill, tightFill, fillWithSubrect, raw, copy } kind;
    Rect rect;
    uint32_t colour = 0; // fills; for fillWithSubrect, the background's
    Rect from {}; // copy: its source, fillWithSubrect: the subrectangle, relative to `rect`
};

// Carries out one step twice: pixel by pixel in `expected`, and as wire bytes through the real
// decoder into `fb`. Any later difference between the two comes from the decoder's shortcuts.
void apply(const Step& step, std::vector<uint32_t>& expected, rfb::PixelBuffer& fb)
{
    WireWriter wire;
    int32_t encoding = rfb::encoding::rre;
    const auto paint = [&](const Rect& r, auto pixelAt) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                expected[size_t(y) * width + size_t(x)] = pixelAt(x, y);
    };
    const Rect& r = step.rect;
    switch (step.kind) {
    case Step::Kind::fill:
        // In RRE the subrectangle count comes before the background, so a count of zero leaves one
        // colour for the whole rectangle.
        wire.u32(0).pixel(step.colour);
        paint(r, [&](int, int) { return step.colour; });
        break;
    case Step::Kind::tightFill:
        encoding = rfb::encoding::tight;
        // A high nibble of 8 in Tight's control byte means a fill: one compact pixel follows, and
        // no length or compressed data.
        wire.u8(0x80).tpixel(step.colour);
        paint(r, [&](int, int) { return step.colour; });
        break;
    case Step::Kind::fillWithSubrect: {
        // Flipping the 24 colour bits keeps the pixel opaque and makes it differ from the
        // background in each channel: 0xFF2040A0 gives 0xFFDFBF5F.
        const uint32_t inner = step.colour ^ 0x00FFFFFFu;
        const Rect& s = step.from;
        wire.u32(1)
            .pixel(step.colour)
            .pixel(inner)
            .u16(unsigned(s.x))
            .u16(unsigned(s.y))
            .u16(unsigned(s.w))
            .u16(unsigned(s.h));
        paint(r, [&](int, int) { return step.colour; });
        // The wire carries the subrectangle relative to its rectangle, while `expected` needs
        // framebuffer positions: (10, 10) inside a rectangle at (50, 40) is painted at (60, 50).
        paint({r.x + s.x, r.y + s.y, s.w, s.h}, [&](int, int) { return inner; });
        break;
    }
    case Step::Kind::raw:
        encoding = rfb::encoding::raw;
        // The pattern is shifted by one column from the one the framebuffer starts with, so raw
        // pixels that were never stored show up as a difference.
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                wire.pixel(patternPixel(x + 1, y) & 0xFFFFFFu);
        paint(r, [&](int x, int y) { return patternPixel(x + 1, y); });
        break;
    case Step::Kind::copy: {
        encoding = rfb::encoding::copyRect;
        wire.u16(unsigned(step.from.x)).u16(unsigned(step.from.y));
        // Source and target may overlap, so the copy reads from a snapshot. Reading `expected`
        // while painting it could pick up pixels this same copy has just placed.
        const std::vector<uint32_t> before = expected;
        paint(r, [&](int x, int y) {
            return before[size_t(y - r.y + step.from.y) * width + size_t(x - r.x + step.from.x)];
        });
        break;
    }
    }
    feed(encoding, fb, {r}, wire.bytes, wholeStream);
}

// Whether (x, y) lies deeper inside one of `solids` than a reader of a looked-at picture may read.
bool deepInsideSolid(const std::vector<rfb::SolidRect>& solids, int x, int y)
{
    // A listed solid promises real pixels only in a ring this wide along its edge; further in,
    // storage may be stale. A solid no wider or higher than twice the border has no such interior,
    // and all of it is compared.
    const int b = rfb::Picture::solidBorder;
    for (const rfb::SolidRect& s : solids)
        if (x >= s.rect.x + b && x < s.rect.x + s.rect.w - b && y >= s.rect.y + b
            && y < s.rect.y + s.rect.h - b)
            return true;
    return false;
}

// The steps run in order on one framebuffer, so a later one meets whatever the earlier ones left
// unwritten.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

using K = Step::Kind;
const Rect big {50, 40, 500, 300};

// The rectangles are placed to cross edges of earlier fills. In the copy out of a fill, the source
// spans x 480 to 599 and y 20 to 219, while the fill ends at x 549 and starts at y 40, so the
// target must receive both fill colour and old pattern.
const Case cases[] = {
    {"a fill alone", {{K::tightFill, big, 0xFF2040A0}}},
    {"a strip over part of a fill", {{K::fill, big, 0xFF2040A0}, {K::raw, {30, 100, 600, 9}}}},
    {"a strip inside a fill", {{K::fill, big, 0xFF2040A0}, {K::raw, {200, 100, 40, 9}}}},
    {"a copy out of a fill", {{K::fill, big, 0xFF2040A0}, {K::copy, {560, 10, 120, 200}, 0, {480, 20}}}},
    {"a copy within a fill", {{K::fill, big, 0xFF2040A0}, {K::copy, {100, 80, 200, 100}, 0, {103, 82}}}},
    {"a copy onto a fill", {{K::fill, big, 0xFF2040A0}, {K::copy, {100, 80, 200, 100}, 0, {0, 0}}}},
    {"a fill over all of another",
        {{K::fill, big, 0xFF2040A0}, {K::fill, {40, 30, 520, 320}, 0xFF00C000}, {K::raw, {45, 300, 30, 60}}}},
    {"a fill over part of another",
        {{K::fill, big, 0xFF2040A0}, {K::tightFill, {300, 200, 380, 280}, 0xFF00C000}}},
    {"a fill with a rectangle drawn in it",
        {{K::fillWithSubrect, big, 0xFF2040A0, {10, 10, 300, 250}}, {K::raw, {0, 0, 60, 60}}}},
    {"two fills side by side, a strip across both",
        {{K::fill, {0, 0, 350, 300}, 0xFF2040A0}, {K::fill, {350, 0, 350, 300}, 0xFF00C000},
            {K::raw, {300, 150, 100, 5}}}},
};

TEST(LazyFills, PicturesHoldWhatWritingEveryPixelGives)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale storage shows up as the pattern rather than as black.
        rfb::PixelBuffer fb(width, height);
        std::vector<uint32_t> expected(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fb.row(y)[x] = expected[size_t(y) * width + size_t(x)] = patternPixel(x, y);
        // Reading follows publishing on this same thread, so no reader is turned away and drawing
        // has nobody to wait for.
        rfb::PicturePublisher publisher(std::chrono::milliseconds(0));
        bool leftUnwritten = false;
        // Each step is an update of its own, looked at and copied once it is published.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "after step " << i);
            publisher.beginDrawing();
            apply(c.steps[i], expected, fb);
            // Remembered across steps, because a later step may write out what an earlier fill had
            // left.
            leftUnwritten = leftUnwritten || !fb.unwritten().empty();
            publisher.publish(fb);
            publisher.read([&](const rfb::Picture& picture) {
                // The intersection equals the unwritten area only if the listed solid contains it
                // completely. An uncovered part would be stale pixels that a reader takes for real
                // ones.
                for (const rfb::SolidRect& s : fb.unwritten())
                    EXPECT_TRUE(std::any_of(picture.solids.begin(), picture.solids.end(),
                        [&](const rfb::SolidRect& listed) {
                            return listed.pixel == s.pixel && rfb::intersected(listed.rect, s.rect) == s.rect;
                        }))
                        << "a fill left unwritten is not listed as solid";
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (!deepInsideSolid(picture.solids, x, y)) {
                            const size_t i = size_t(y) * width + size_t(x);
                            ASSERT_EQ(picture.pixels[i], expected[i]) << "looked at, at " << x << "," << y;
                        }
            });
            // A picture to keep gets no exemption for solid interiors: the copy must have each
            // pixel filled in.
            const auto picture = publisher.current();
            ASSERT_TRUE(picture->pixels == expected) << "a picture of one's own";
        }
        // Without this the case would also pass if fills were simply written straight away, and
        // would then test nothing.
        EXPECT_TRUE(leftUnwritten) << "every fill was written at once: nothing here was left to check";
        fb.settleAll();
        EXPECT_TRUE(fb.pixels() == expected) << "the decoder's own pixels, settled";
    }
}

TEST(LazyFills, AFillNoPictureWouldListIsWritten)
{
    // Pictures list only so many solids: once small fills have taken every place, a large fill's
    // pixels must be in the storage.
    rfb::PixelBuffer fb(width, height);
    // Twenty to a row at a pitch of 10, the 8×8 squares never touch. The last, at (190, 30), ends
    // at y 37, above the large fill's top at 40, so the large fill covers none of them and frees
    // no place.
    for (int i = 0; i < 80; ++i) {
        const Rect small {(i % 20) * 10, (i / 20) * 10, 8, 8};
        fb.beforeDrawing(small);
        fb.fill(small, 0xFF102030u);
        fb.markDrawn(small);
    }
    fb.beforeDrawing(big);
    fb.fill(big, 0xFF2040A0u);
    fb.markDrawn(big);
    // The rows are read without settling first, since settling would hide a fill that had been
    // left unwritten.
    for (int y = big.y; y < big.y + big.h; ++y)
        for (int x = big.x; x < big.x + big.w; ++x)
            ASSERT_EQ(fb.row(y)[x], 0xFF2040A0u) << x << "," << y;
}

TEST(LazyFills, AFillAcrossTheEdgeOfWhatIsKeptLeavesItsColourThere)
{
    // Decoded into a scratch buffer, then copied: the scratch's unwritten pixels must not come along.
    rfb::PixelBuffer fb;
    // Only the right half, x from 350 on, is kept. The fill below spans x 100 to 599, so 250 of
    // its columns are dropped and 250 must arrive.
    fb.resize(width, height, {350, 0, 350, height});
    const auto decoder = rfb::makeDecoder(rfb::encoding::tight);
    rfb::KeptAreaDecoding kept;
    const Rect across {100, 50, 500, 400};
    kept.begin(*decoder, across, fb);
    fb.beforeDrawing(across);
    const std::vector<uint8_t> wire = WireWriter {}.u8(0x80).tpixel(0x2040A0).bytes;
    rfb::ByteReader in(wire);
    // The whole payload is available, so one call has to finish the rectangle.
    ASSERT_TRUE(kept.decode(in, fb));
    fb.markDrawn(across);
    // The kept buffer may itself hold the fill unwritten; settling puts the colour into its
    // storage before the rows are read.
    fb.settleAll();
    // Rows are indexed by framebuffer position even though the left half is not kept, so the check
    // starts at 350 and not at 0.
    for (int y = across.y; y < across.y + across.h; ++y)
        for (int x = 350; x < across.x + across.w; ++x)
            ASSERT_EQ(fb.row(y)[x], 0xFF2040A0u) << x << "," << y;
}

} // namespace
