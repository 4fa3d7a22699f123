#pragma once
// Scales the pinned monitor's part of a framebuffer picture to the device pixels it covers in the view,
// bilinear, straight from the picture's memory. pixman's SIMD paths do this several times cheaper than
// QPainter's smooth transform, which was most of what a frame cost. The result is kept: a later picture
// rescales only the pixels its changes reach, and a steady stream of updates allocates nothing. What the
// picture knows to be one colour is kept as a rectangle and a colour rather than filtered, so that the
// view can fill it straight into the window.
#include "rfb/Connection.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

class MonitorScaler {
public:
    // `crop` (framebuffer pixels) lies inside the picture and `size` is not empty. The edges repeat
    // outward, so the picture's border neither darkens nor picks up the neighbouring monitor.
    void scale(const rfb::Picture& picture, const QRect& crop, const QSize& size);
    // Scales again only `part` of the last result, from a picture with the same `crop`; the pixels come
    // out as scale() would give them, bar the filter's rounding.
    void rescale(const rfb::Picture& picture, const QRect& crop, const QRect& part);
    // The pixels of a result of `size` that sample `changed` (picture pixels) through the filter,
    // clipped to the result; empty when none do.
    static QRect reachedBy(const QRect& changed, const QRect& crop, const QSize& size);
    // The pixels of a result of `size` that sample nothing but `solid` (picture pixels), clipped to the
    // result; empty when none do.
    static QRect coveredBy(const QRect& solid, const QRect& crop, const QSize& size);
    // The last result (null before the first), its solid parts filled in.
    const QImage& image();

    // The last result's parts that are one colour each, in no particular order, and the result beside
    // them (stale under them): drawn together they draw image() without writing those parts twice.
    struct SolidPart {
        QRect rect;
        QRgb colour;
    };
    const std::vector<SolidPart>& solidParts() const { return m_solidParts; }
    const QImage& imageBesideSolidParts() const { return m_image; }

private:
    void scalePart(const rfb::Picture& picture, const QRect& crop, const QRect& part);
    void fillIn(const SolidPart& part);

    QImage m_image;
    std::vector<SolidPart> m_solidParts; // disjoint
};
