/*
 * Converts between the view's coordinates and the remote desktop's. fitRect() places the shown
 * monitor in the view, and remotePoint() inverts that placement for the pointer, so both must use
 * the same bounds and monitor.
 */
#include "viewer/ViewerGeometry.h"

#include <algorithm>
#include <cmath>

QRectF fitRect(const QSizeF& bounds, const std::optional<ScreenRect>& current)
{
    if (!current || current->width <= 0 || current->height <= 0)
        return QRectF(QPointF(0, 0), bounds);
    // The smaller ratio makes both sides fit: 1920×1080 in 1280×800 scales by 2/3 to 1280×720,
    // with 40 above and below.
    const double scale = std::min(bounds.width() / current->width, bounds.height() / current->height);
    const double w = current->width * scale;
    const double h = current->height * scale;
    return QRectF((bounds.width() - w) * 0.5, (bounds.height() - h) * 0.5, w, h);
}

QRect nearestPixelEdges(const QRectF& rect)
{
    // Rounds edges, not sizes, so neighbouring rectangles still meet: left 0.4 and width 1.2 give
    // edges 0 and 2.
    const int left = int(std::lround(rect.left())), top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right())), bottom = int(std::lround(rect.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

namespace {

// Offset into the monitor along one axis, clamped to 0 … extent − 1 (NaN counts as 0).
double clampedOffset(double fraction, int extent)
{
    const double offset = fraction * extent;
    if (!(offset >= 0))
        return 0;
    return std::min(offset, double(extent - 1));
}

uint16_t toWire(double value)
{
    return static_cast<uint16_t>(std::clamp(std::trunc(value), 0.0, 65535.0));
}

} // namespace

std::optional<RemotePoint> remotePoint(
    const QPointF& point, const QSizeF& bounds, const std::optional<ScreenRect>& current)
{
    if (!current)
        return std::nullopt;
    const QRectF r = fitRect(bounds, current);
    if (!(r.width() > 0) || !(r.height() > 0))
        return std::nullopt;
    // Halfway across a 1920-wide monitor that starts at x 1920 gives 1920 + 960 = 2880; the far
    // right edge gives 3839, still on that monitor.
    const double x = current->x + clampedOffset((point.x() - r.left()) / r.width(), current->width);
    const double y = current->y + clampedOffset((point.y() - r.top()) / r.height(), current->height);
    return RemotePoint {toWire(x), toWire(y)};
}

QRect cropRect(const ScreenRect& current, const QRect& picture)
{
    return QRect(current.x, current.y, current.width, current.height).intersected(picture);
}
