#pragma once
// Pixel checks for drawn widgets.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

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
