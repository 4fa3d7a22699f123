#pragma once
// Pixel checks for drawn widgets.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

// The range of lightness (0 … 255) inside `area`: readable text or a symbol drawn there spans a wide
// one, a plain fill none.
inline int lightnessRangeIn(const QImage& image, const QRect& area)
{
    int lightest = 0;
    int darkest = 255;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int lightness = QColor(image.pixel(x, y)).lightness();
            lightest = std::max(lightest, lightness);
            darkest = std::min(darkest, lightness);
        }
    return std::max(lightest - darkest, 0);
}

// Whether every sampled pixel of `area` (a grid a few dozen pixels apart, 2 pixels in from its edges)
// is within `tolerance` of `colour` in each channel: a picture that shows that colour alone.
inline bool onlyColourIn(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 40)
{
    const QRect inside = area.adjusted(2, 2, -2, -2) & image.rect();
    if (inside.isEmpty())
        return false;
    for (int y = inside.top(); y <= inside.bottom(); y += 23)
        for (int x = inside.left(); x <= inside.right(); x += 29) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - colour.red()) > tolerance || std::abs(c.green() - colour.green()) > tolerance
                || std::abs(c.blue() - colour.blue()) > tolerance)
                return false;
        }
    return true;
}
