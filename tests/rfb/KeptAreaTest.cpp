// A connection that keeps only the region of interest: what is decoded outside it, what a copy from
// outside it does, and how the first update brings the region without a whole framebuffer.
#include "ProtocolHarness.h"
#include "support/rfb/Encoders.h"

#include <gtest/gtest.h>

using namespace rfb;
using namespace rfbtest;

namespace {

constexpr uint16_t width = 64, height = 32;
const Rect rightMonitor {32, 0, 32, 32};

struct KeepingSession {
    KeepingSession()
        : protocol([] {
            ClientProtocol::Options o;
            o.regionFromLayout = true;
            return o;
        }())
        , driver(protocol)
    {
    }
    // After the set-up, whose only request is for the pixel at the origin.
    Bytes sent() { return afterSetup(driver.outcome(), defaultFrameEncodings(), 1, 1); }
    const PixelBuffer& pixels() const { return protocol.framebuffer().pixels; }

    ClientProtocol protocol;
    Driver driver;
};

Wire screen(uint32_t id, const Rect& r)
{
    return Wire().u32(id).u16(uint16_t(r.x)).u16(uint16_t(r.y)).u16(uint16_t(r.w)).u16(uint16_t(r.h)).u32(0);
}

// The handshake and the answer to the first request: two monitors side by side, and the origin's pixel.
Bytes twoMonitorsStart()
{
    Wire w;
    w.updateHeader(2).rect(0, 0, width, height, encoding::extendedDesktopSize).u8(2).zeros(3);
    w.raw(screen(1, {0, 0, 32, 32}).bytes).raw(screen(2, rightMonitor).bytes);
    w.rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x123456);
    return concat({handshakeTo(width, height), w.bytes});
}

// Few colours, so that Tight sends every rectangle through its palette stream, and every pixel's colour
// depends on where it lies.
PixelBuffer serverPicture()
{
    const uint32_t colours[] = {0xFF102030u, 0xFFC04020u, 0xFF20A040u, 0xFF3050E0u, 0xFFF0F0F0u};
    PixelBuffer picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = colours[(x + 2 * y) % 5];
    return picture;
}

TEST(KeptArea, nothingIsKeptUntilTheLayoutSaysWhichRegionAndThenOnlyItIs)
{
    KeepingSession s;
    s.driver.receive(twoMonitorsStart(), wholeStream);
    ASSERT_FALSE(s.driver.outcome().failure());
    EXPECT_TRUE(s.pixels().keptArea().isEmpty());
    const Bytes origin = updateRequest(true, 0, 0, 1, 1);
    EXPECT_EQ(s.sent(), origin) << "only the pixel is asked for until the region is set";

    s.protocol.setRegionOfInterest(rightMonitor);
    s.driver.digest();
    EXPECT_EQ(s.sent(), concat({origin, updateRequest(false, 32, 0, 32, 32)}));
    // The request goes out first; the next update is drawn into the region's pixels.
    s.driver.receive(Wire().updateHeader(0).bytes, wholeStream);
    EXPECT_EQ(s.pixels().keptArea(), rightMonitor);
}

TEST(KeptArea, aServerThatReportsNoMonitorsHasTheWholeFramebufferKept)
{
    KeepingSession s;
    const Bytes origin = Wire().updateHeader(1).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x123456).bytes;
    s.driver.receive(concat({handshakeTo(width, height), origin}), wholeStream);
    ASSERT_FALSE(s.driver.outcome().failure());
    EXPECT_EQ(s.pixels().keptArea(), (Rect {0, 0, width, height}));
    EXPECT_EQ(s.sent(), updateRequest(false, 0, 0, width, height));
    // The picture is there now, black until the answer.
    const auto finished = s.driver.outcome().all<event::UpdateFinished>();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].damage, (Rect {0, 0, width, height}));
}

class KeptAreaEncoding : public ::testing::TestWithParam<int32_t> { };

TEST_P(KeptAreaEncoding, aRectangleAcrossTheEdgeKeepsItsPartAndTheStreamGoesOnForTheNext)
{
    const int32_t enc = GetParam();
    const PixelBuffer picture = serverPicture();
    const Rect across {16, 4, 32, 16}, inside {40, 12, 20, 18};
    Deflater deflater;
    TightStreams tight;
    Wire w;
    w.updateHeader(2);
    for (const Rect& r : {across, inside}) {
        WireWriter data;
        if (enc == encoding::tight)
            encodeTight(data, tight, picture, r);
        else if (enc == encoding::zrle)
            encodeZrle(data, deflater, picture, r);
        else
            encodeZlib(data, deflater, picture, r);
        w.rect(uint16_t(r.x), uint16_t(r.y), uint16_t(r.w), uint16_t(r.h), enc).raw(data.bytes);
    }
    for (const size_t chunk : {wholeStream, size_t(7)}) {
        SCOPED_TRACE(chunk);
        KeepingSession s;
        s.driver.receive(twoMonitorsStart(), wholeStream);
        s.protocol.setRegionOfInterest(rightMonitor);
        s.driver.receive(w.bytes, chunk);
        ASSERT_FALSE(s.driver.outcome().failure());
        for (const Rect& r : {intersected(across, rightMonitor), inside})
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_EQ(s.pixels().row(y)[x], picture.row(y)[x]) << x << "," << y;
        EXPECT_EQ(s.pixels().row(0)[32], 0xFF000000u) << "drawn where the server sent nothing";
        const auto finished = s.driver.outcome().all<event::UpdateFinished>();
        ASSERT_EQ(finished.size(), 2u);
        EXPECT_EQ(finished[1].damage, (Rect {32, 4, 28, 26}));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, KeptAreaEncoding,
    ::testing::Values(encoding::tight, encoding::zrle, encoding::zlib),
    [](const auto& info) {
        return info.param == encoding::tight ? "tight" : info.param == encoding::zrle ? "zrle" : "zlib";
    });

TEST(KeptArea, aCopyFromOutsideIsAskedForAgainAndOneFromInsideIsCopied)
{
    KeepingSession s;
    s.driver.receive(twoMonitorsStart(), wholeStream);
    s.protocol.setRegionOfInterest(rightMonitor);
    const PixelBuffer picture = serverPicture();
    Wire w;
    w.updateHeader(1).rect(32, 0, 32, 32, encoding::raw);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            w.rawPixels(1, picture.row(y)[x] & 0xFFFFFFu);
    s.driver.receive(w.bytes, wholeStream);
    s.driver.outcome().output.clear();

    // From the other monitor, which is not kept; then from the right monitor onto both.
    Wire copies;
    copies.updateHeader(2).rect(40, 8, 16, 8, encoding::copyRect).u16(0).u16(8);
    copies.rect(24, 20, 16, 4, encoding::copyRect).u16(44).u16(0);
    s.driver.receive(copies.bytes, wholeStream);
    ASSERT_FALSE(s.driver.outcome().failure());
    EXPECT_EQ(Bytes(s.driver.outcome().output.begin(), s.driver.outcome().output.begin() + 10),
        updateRequest(false, 40, 8, 16, 8));
    for (int y = 8; y < 16; ++y)
        for (int x = 40; x < 56; ++x)
            ASSERT_EQ(s.pixels().row(y)[x], picture.row(y)[x]) << "changed at " << x << "," << y;
    for (int y = 20; y < 24; ++y)
        for (int x = 32; x < 40; ++x)
            ASSERT_EQ(s.pixels().row(y)[x], picture.row(y - 20)[x + 20]) << "not copied at " << x << "," << y;
}

} // namespace
