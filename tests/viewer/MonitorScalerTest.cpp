#include "viewer/MonitorScaler.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t magenta = 0xFFFF00FF;

// A picture of the framebuffer pixels `held` filled with magenta, with the monitor's pixels at `monitor`
// (inside `held`) from `paint`.
rfb::Picture pictureOf(const QRect& held, const QRect& monitor, uint32_t (*paint)(int x, int y))
{
    const size_t width = size_t(held.width());
    rfb::Picture picture {held.x(), held.y(), held.width(), held.height(),
        std::vector<uint32_t>(width * size_t(held.height()), magenta)};
    for (int y = 0; y < monitor.height(); ++y)
        for (int x = 0; x < monitor.width(); ++x)
            picture.pixels[size_t(monitor.y() - held.y() + y) * width + size_t(monitor.x() - held.x() + x)]
                = paint(x, y);
    return picture;
}

rfb::Picture pictureWith(int width, int height, const QRect& monitor, uint32_t (*paint)(int x, int y))
{
    return pictureOf(QRect(0, 0, width, height), monitor, paint);
}

TEST(MonitorScaler, ReadsOnlyTheMonitorAndKeepsItsEdgesAtAnyScale)
{
    // A grey monitor in the middle of a magenta framebuffer: whatever the scale, every result pixel is
    // that grey. Magenta would mean a sample from beyond the monitor; a darker grey, black blended in at
    // the edges; a lighter or darker one anywhere, weights that do not add up.
    const QRect monitor(10, 7, 30, 20);
    const rfb::Picture picture = pictureWith(50, 40, monitor, [](int, int) { return 0xFF808080u; });
    for (const QSize size :
        {QSize(30, 20), QSize(20, 13), QSize(7, 5), QSize(45, 30), QSize(97, 61), QSize(1, 1)}) {
        MonitorScaler scaler;
        scaler.scale(picture, monitor, size);
        const QImage& image = scaler.image();
        ASSERT_EQ(image.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), 0xFF808080u)
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
}

TEST(MonitorScaler, AtTheMonitorsOwnSizeCopiesItExactly)
{
    const QRect monitor(3, 2, 16, 9);
    const auto pattern
        = [](int x, int y) { return 0xFF000000u | uint32_t(x * 15) << 16 | uint32_t(y * 27) << 8 | 0x40u; };
    // The whole framebuffer, or only the part around the monitor.
    for (const QRect held : {QRect(0, 0, 24, 12), QRect(2, 1, 20, 10), monitor}) {
        const rfb::Picture picture = pictureOf(held, monitor, pattern);
        MonitorScaler scaler;
        scaler.scale(picture, monitor, monitor.size());
        const QImage& image = scaler.image();
        for (int y = 0; y < monitor.height(); ++y)
            for (int x = 0; x < monitor.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), pattern(x, y)) << held.x() << ": " << x << "," << y;
    }
}

TEST(MonitorScaler, HalvingAveragesNeighbouringColumns)
{
    // Columns alternately black and white, halved: smooth scaling gives mid-grey, not one of the two.
    const QRect monitor(0, 0, 8, 2);
    const rfb::Picture picture
        = pictureWith(8, 2, monitor, [](int x, int) { return x % 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    MonitorScaler scaler;
    scaler.scale(picture, monitor, QSize(4, 1));
    const QImage& image = scaler.image();
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(qRed(image.pixel(x, 0)), 128, 1) << x;
}

TEST(MonitorScaler, RescalingWhatAChangeReachesGivesWhatScalingTheWholePictureGives)
{
    // A patterned monitor, scaled; then a rectangle of it changes and only the pixels it reaches are
    // scaled again. Every pixel must match a fresh scale of the changed picture, bar the filter's
    // rounding: a pixel left stale beside the change would differ by far more.
    const QRect monitor(5, 3, 96, 60);
    const auto before = [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 4) << 8; };
    const auto after = [](int x, int y) { return 0xFF0000FFu | uint32_t(255 - x * 2) << 16 | uint32_t(y) << 8; };
    for (const QSize size : {QSize(64, 40), QSize(96, 60), QSize(150, 97), QSize(37, 23)}) {
        for (const QRect changed : {QRect(20, 10, 1, 1), QRect(5, 3, 10, 60), QRect(90, 50, 11, 13),
                 QRect(40, 20, 33, 17), QRect(0, 0, 110, 70)}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " changed at "
                                              << changed.x() << "," << changed.y() << " " << changed.width()
                                              << "x" << changed.height());
            rfb::Picture picture = pictureWith(110, 70, monitor, before);
            MonitorScaler byChange;
            byChange.scale(picture, monitor, size);
            for (int y = changed.top(); y <= changed.bottom(); ++y)
                for (int x = changed.left(); x <= changed.right(); ++x)
                    if (monitor.contains(x, y))
                        picture.pixels[size_t(y) * 110 + size_t(x)] = after(x - monitor.x(), y - monitor.y());
            const QRect reached = MonitorScaler::reachedBy(changed, monitor, size);
            byChange.rescale(picture, monitor, reached);
            MonitorScaler whole;
            whole.scale(picture, monitor, size);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = byChange.image().pixel(x, y), b = whole.image().pixel(x, y);
                    ASSERT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                            + std::abs(qBlue(a) - qBlue(b)),
                        3)
                        << "at " << x << "," << y;
                }
        }
    }
}

TEST(MonitorScaler, FillingWhatThePictureKnowsIsOneColourGivesWhatFilteringGives)
{
    // A patterned monitor with one-colour rectangles in it, inside, at its edges, across its border
    // and covering it; scaled once knowing them and once not, the pixels are the same. A fill that
    // reached a pixel whose samples fall partly outside its rectangle would differ there.
    const QRect monitor(5, 3, 96, 60);
    const uint32_t orange = 0xFFFF8000u;
    const auto pattern = [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 4) << 8; };
    for (const QSize size : {QSize(64, 40), QSize(96, 60), QSize(150, 97), QSize(37, 23), QSize(3, 2)}) {
        for (const rfb::Rect solid : {rfb::Rect {20, 10, 30, 20}, rfb::Rect {5, 3, 10, 60},
                 rfb::Rect {90, 50, 20, 20}, rfb::Rect {0, 0, 110, 70}, rfb::Rect {40, 20, 9, 8}}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " solid at " << solid.x
                                              << "," << solid.y << " " << solid.w << "x" << solid.h);
            rfb::Picture picture = pictureWith(110, 70, monitor, pattern);
            for (int y = solid.y; y < solid.y + solid.h; ++y)
                for (int x = solid.x; x < solid.x + solid.w; ++x)
                    picture.pixels[size_t(y) * 110 + size_t(x)] = orange;
            MonitorScaler filtered;
            filtered.scale(picture, monitor, size);
            picture.solids = {{solid, orange}};
            MonitorScaler filled;
            filled.scale(picture, monitor, size);
            // Filtering a part across what was kept as one colour again keeps the rest of it.
            picture.solids.clear();
            filled.rescale(picture, monitor, QRect(size.width() / 3, size.height() / 3, 1 + size.width() / 3, 1));
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(filled.image().pixel(x, y), filtered.image().pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST(MonitorScaler, ReadsNoDeeperIntoWhatIsOneColourThanItsWrittenBorder)
{
    // The decoder writes only a border of large fills: scaled with everything deeper inside them
    // magenta, the result is the written picture's, whole and in parts. A filter sample taken from
    // deeper inside would bring magenta in.
    const QRect monitor(5, 3, 96, 60);
    const uint32_t orange = 0xFFFF8000u, blue = 0xFF2040A0u;
    const auto pattern = [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 4) << 8; };
    const int b = rfb::Picture::solidBorder;
    for (const QSize size : {QSize(64, 40), QSize(96, 60), QSize(150, 97), QSize(37, 23), QSize(191, 119)}) {
        for (const rfb::Rect solid : {rfb::Rect {20, 10, 30, 20}, rfb::Rect {5, 3, 40, 60},
                 rfb::Rect {90, 50, 20, 20}, rfb::Rect {0, 0, 110, 70}, rfb::Rect {40, 20, 2 * b + 1, 2 * b + 1},
                 rfb::Rect {60, 3, 41, 7}}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " solid at " << solid.x
                                              << "," << solid.y << " " << solid.w << "x" << solid.h);
            // A second one-colour rectangle right beside the first, as two fills side by side.
            const rfb::Rect beside {solid.x + solid.w, solid.y, 2 * b + 4, solid.h};
            rfb::Picture written = pictureWith(110, 70, monitor, pattern);
            const auto paint = [&](rfb::Picture& picture, const rfb::Rect& r, int inset, uint32_t colour) {
                for (int y = r.y + inset; y < std::min(r.y + r.h - inset, 70); ++y)
                    for (int x = r.x + inset; x < std::min(r.x + r.w - inset, 110); ++x)
                        picture.pixels[size_t(y) * 110 + size_t(x)] = colour;
            };
            paint(written, solid, 0, orange);
            paint(written, beside, 0, blue);
            written.solids = {{solid, orange}, {beside, blue}};
            rfb::Picture unwritten = written;
            paint(unwritten, solid, b, magenta);
            paint(unwritten, beside, b, magenta);
            MonitorScaler fromWritten, fromUnwritten;
            fromWritten.scale(written, monitor, size);
            fromUnwritten.scale(unwritten, monitor, size);
            const QRect part(size.width() / 4, size.height() / 3, 1 + size.width() / 2, 1 + size.height() / 5);
            fromWritten.rescale(written, monitor, part);
            fromUnwritten.rescale(unwritten, monitor, part);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(fromUnwritten.image().pixel(x, y), fromWritten.image().pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST(MonitorScaler, AChangeOutsideTheMonitorReachesNothing)
{
    EXPECT_TRUE(MonitorScaler::reachedBy(QRect(0, 0, 5, 5), QRect(10, 10, 20, 20), QSize(10, 10)).isEmpty());
    EXPECT_EQ(MonitorScaler::reachedBy(QRect(0, 0, 100, 100), QRect(10, 10, 20, 20), QSize(10, 10)),
        QRect(0, 0, 10, 10));
}

} // namespace
