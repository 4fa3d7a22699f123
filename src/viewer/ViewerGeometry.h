#pragma once
// Where the pinned monitor's picture goes in the view, which part of the framebuffer picture it is, and
// which framebuffer pixel a point of the view stands for. Pure functions in device-independent pixels.
#include "viewer/ScreenRect.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>

struct RemotePoint {
    uint16_t x = 0;
    uint16_t y = 0;

    bool operator==(const RemotePoint&) const = default;
};

// The largest rectangle with the monitor's proportions that fits the view, centred; the whole view
// when there is no monitor or it has no area.
QRectF fitRect(const QSizeF& bounds, const std::optional<ScreenRect>& current);

// A rectangle in device pixels with each edge moved to the nearest pixel boundary, so a picture of
// exactly its size is drawn there without any scaling by the painter.
QRect nearestPixelEdges(const QRectF& rect);

// The framebuffer pixel under `point`, clamped to the monitor so the pointer never leaves it; none
// without a monitor or when the fit rectangle has no area.
std::optional<RemotePoint> remotePoint(
    const QPointF& point, const QSizeF& bounds, const std::optional<ScreenRect>& current);

// The monitor's rectangle cut to the framebuffer pixels a picture holds; empty when it lies outside them.
QRect cropRect(const ScreenRect& current, const QRect& picture);
