#include "viewer/RemoteCursor.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

bool hasVisiblePixel(const rfb::Cursor& cursor)
{
    return cursor.width > 0 && cursor.height > 0
        && cursor.pixels.size() >= size_t(cursor.width) * size_t(cursor.height)
        && std::any_of(cursor.pixels.begin(), cursor.pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

// Five points across: black inside a white ring, readable on any picture.
QCursor dotCursor(qreal devicePixelRatio)
{
    constexpr int side = 5;
    const int pixels = std::max(1, int(std::lround(side * devicePixelRatio)));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixels / double(side), pixels / double(side));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(0, 0, side, side));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return QCursor(pixmap, side / 2, side / 2);
}

} // namespace

QCursor remoteCursor(const rfb::Cursor& cursor, qreal scale, qreal devicePixelRatio)
{
    if (!hasVisiblePixel(cursor) || !(scale > 0) || !(devicePixelRatio > 0))
        return dotCursor(devicePixelRatio > 0 ? devicePixelRatio : 1);
    // A large shape over a small framebuffer shown big would make a cursor of many megapixels for
    // every shape the server sends; past the largest side a desktop draws, it only costs.
    scale = std::min(scale, maxRemoteCursorSide / (std::max(cursor.width, cursor.height) * devicePixelRatio));
    const QImage shape(reinterpret_cast<const uchar*>(cursor.pixels.data()), cursor.width, cursor.height,
        qsizetype(cursor.width) * 4, QImage::Format_ARGB32);
    const QSize pixels(std::max(1, int(std::lround(cursor.width * scale * devicePixelRatio))),
        std::max(1, int(std::lround(cursor.height * scale * devicePixelRatio))));
    // A copy either way: `shape` only borrows the cursor's pixels.
    QPixmap pixmap = QPixmap::fromImage(pixels == shape.size()
            ? shape.copy()
            : shape.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // The hotspot in points, as QCursor takes it for a pixmap with a device pixel ratio.
    const QSizeF points = QSizeF(pixels) / devicePixelRatio;
    const int hotX = std::clamp(int(std::lround(cursor.hotX * scale)), 0, std::max(0, int(points.width()) - 1));
    const int hotY = std::clamp(int(std::lround(cursor.hotY * scale)), 0, std::max(0, int(points.height()) - 1));
    return QCursor(pixmap, hotX, hotY);
}
