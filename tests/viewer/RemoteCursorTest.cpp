// The remote pointer's shape as a local cursor: scaled with the picture, but never to a cursor larger
// than a desktop draws, whatever a server sends over however small a framebuffer.
#include "viewer/RemoteCursor.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    int width, height, hotX, hotY;
    qreal scale, devicePixelRatio;
    QSize devicePixels;
    QPoint hotSpot; // in points
};

TEST(RemoteCursor, IsScaledWithThePictureUpToTheLargestSide)
{
    const Case cases[] = {
        {"shown smaller", 200, 100, 100, 50, 0.5, 1, {100, 50}, {50, 25}},
        {"on a display of twice the density", 32, 32, 8, 8, 1, 2, {64, 64}, {8, 8}},
        {"exactly the largest side", 128, 64, 0, 0, 1, 2, {256, 128}, {0, 0}},
        {"the largest over a tiny framebuffer shown big", 256, 256, 255, 128, 20, 1, {256, 256}, {255, 128}},
        {"wide, shown big on a dense display", 200, 100, 100, 50, 4, 2, {256, 128}, {64, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rfb::Cursor shape {c.width, c.height, c.hotX, c.hotY,
            std::vector<uint32_t>(size_t(c.width) * size_t(c.height), 0xFF2040C0u)};
        const QCursor cursor = remoteCursor(shape, c.scale, c.devicePixelRatio);
        const QPixmap pixmap = cursor.pixmap();
        EXPECT_EQ(pixmap.size(), c.devicePixels);
        EXPECT_EQ(pixmap.devicePixelRatio(), c.devicePixelRatio);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ(pixmap.toImage().pixel(c.devicePixels.width() / 2, c.devicePixels.height() / 2),
            qRgb(0x20, 0x40, 0xC0));
    }
}

} // namespace
