#include "viewer/ViewerGeometry.h"

#include <gtest/gtest.h>

namespace {

const ScreenRect firstMonitor {1, 0, 0, 1920, 1080};
const ScreenRect secondMonitor {2, 1920, 0, 1920, 1080};

TEST(FitRect, LetterBoxesAndPillarBoxesCentred)
{
    struct Case {
        QSizeF bounds;
        std::optional<ScreenRect> current;
        QRectF expected;
    } cases[] = {
        {{1600, 900}, ScreenRect {1, 0, 0, 1920, 1200}, {80, 0, 1440, 900}}, // pillar-box
        {{1280, 1000}, secondMonitor, {0, 140, 1280, 720}}, // letter-box
        {{3840, 2160}, firstMonitor, {0, 0, 3840, 2160}}, // scaled up, exact
        {{800, 600}, ScreenRect {1, 0, 0, 0, 1080}, {0, 0, 800, 600}}, // no width
        {{800, 600}, ScreenRect {1, 0, 0, 1920, 0}, {0, 0, 800, 600}}, // no height
        {{800, 600}, std::nullopt, {0, 0, 800, 600}}, // no monitor
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitRect(c.bounds, c.current), c.expected) << c.bounds.width() << "x" << c.bounds.height();
}

TEST(RemotePoint, MapsIntoThePinnedMonitorAndClampsAtItsEdges)
{
    // A 1280 × 1000 view shows a 1920 × 1080 monitor at y 140 … 860, scale 1.5 pixels per point.
    const QSizeF bounds {1280, 1000};
    struct Case {
        QPointF point;
        ScreenRect current;
        RemotePoint expected;
    } cases[] = {
        {{640, 500}, secondMonitor, {1920 + 960, 540}}, // the middle of slot 1 lands in the second monitor
        {{0, 140}, secondMonitor, {1920, 0}}, // top left corner
        {{1280, 860}, secondMonitor, {3839, 1079}}, // bottom right edge: the last pixel
        {{640, 20}, secondMonitor, {2880, 0}}, // black bar above: clamped to the top row
        {{640, 990}, secondMonitor, {2880, 1079}}, // black bar below
        {{-50, -50}, secondMonitor, {1920, 0}}, // outside the view
        {{640, 500}, firstMonitor, {960, 540}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remotePoint(c.point, bounds, c.current), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(RemotePoint, ClampsInThePillarBoxBars)
{
    // 1600 × 900 points showing 1920 × 1200: the picture spans x 80 … 1520.
    const ScreenRect monitor {1, 100, 50, 1920, 1200};
    EXPECT_EQ(remotePoint({10, 450}, {1600, 900}, monitor), (RemotePoint {100, 650}));
    EXPECT_EQ(remotePoint({1590, 450}, {1600, 900}, monitor), (RemotePoint {100 + 1919, 650}));
}

TEST(RemotePoint, NothingWithoutAMonitorOrAView)
{
    EXPECT_FALSE(remotePoint({10, 10}, {800, 600}, std::nullopt));
    EXPECT_FALSE(remotePoint({10, 10}, {0, 0}, secondMonitor));
}

TEST(CropRect, CutsTheMonitorToThePicture)
{
    const QRect picture {0, 0, 3840, 1080};
    EXPECT_EQ(cropRect(secondMonitor, picture), QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(cropRect({2, 3000, 500, 1920, 1080}, picture), QRect(3000, 500, 840, 580)); // beyond the edge
    EXPECT_TRUE(cropRect({3, 3840, 0, 1920, 1080}, picture).isEmpty()); // entirely outside
    // A picture of the second monitor alone holds none of the first.
    EXPECT_EQ(cropRect(secondMonitor, QRect(1920, 0, 1920, 1080)), QRect(1920, 0, 1920, 1080));
    EXPECT_TRUE(cropRect({1, 0, 0, 1920, 1080}, QRect(1920, 0, 1920, 1080)).isEmpty());
}

TEST(NearestPixelEdges, RoundsEachEdgeNotTheSize)
{
    struct Case {
        QRectF rect;
        QRect expected;
    } cases[] = {
        {{0, 140, 1280, 720}, {0, 140, 1280, 720}}, // already on pixel edges
        {{0.4, 0.6, 10.2, 10.2}, {0, 1, 11, 10}}, // edges 0.4 → 0, 10.6 → 11; 0.6 → 1, 10.8 → 11
        {{12.5, 0, 100, 3.49}, {13, 0, 100, 3}}, // halves round away from zero
        {{5, 5, 0.3, 0.3}, {5, 5, 0, 0}}, // less than a pixel: nothing to draw
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestPixelEdges(c.rect), c.expected) << c.rect.x() << "," << c.rect.y();
}

} // namespace
