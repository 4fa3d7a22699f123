#pragma once
// A deterministic desktop-like picture: a smooth gradient wallpaper, flat windows with title bars,
// lines of small dark "glyphs" on white, and a photo-like area of smooth colour with fine noise.
#include "rfb/PixelBuffer.h"

#include <cmath>
#include <cstdint>

namespace rfbtest {

inline rfb::PixelBuffer makeDesktopImage(int w, int h)
{
    rfb::PixelBuffer img(w, h);
    uint32_t seed = 12345;
    auto random = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto rgb = [](int r, int g, int b) {
        return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    };

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.row(y)[x] = rgb(20 + 60 * y / h, 40 + 80 * x / w, 120 + 100 * (x + y) / (w + h));

    // Two text windows and one photo window, scaled to the picture.
    const rfb::Rect text[] = {{w / 20, h / 10, w / 2, h * 6 / 10}, {w * 6 / 10, h / 20, w / 3, h * 4 / 10}};
    for (const rfb::Rect& win : text) {
        img.fill({win.x, win.y, win.w, 22 < win.h ? 22 : win.h}, rgb(225, 225, 228));
        img.fill({win.x, win.y + 22, win.w, win.h - 22}, rgb(255, 255, 255));
        for (int line = win.y + 30; line + 10 < win.y + win.h; line += 16) {
            for (int gx = win.x + 8; gx + 7 < win.x + win.w - 8; gx += 7) {
                if (random() % 7 == 0)
                    continue; // a space between words
                const uint32_t glyph = random();
                for (int dy = 0; dy < 9; ++dy)
                    for (int dx = 0; dx < 5; ++dx)
                        if (glyph >> ((dy * 5 + dx) % 32) & 1)
                            img.row(line + dy)[gx + dx]
                                = (dy + dx) % 3 ? rgb(30, 30, 35) : rgb(120, 120, 128);
            }
        }
    }
    const rfb::Rect photo {w * 6 / 10, h / 2, w / 3, h * 4 / 10};
    for (int y = photo.y; y < photo.y + photo.h; ++y) {
        for (int x = photo.x; x < photo.x + photo.w; ++x) {
            const double u = double(x) / w * 12, v = double(y) / h * 9;
            const int n = int(random() % 9) - 4;
            img.row(y)[x] = rgb(int(128 + 90 * std::sin(u) * std::cos(v)) + n,
                int(120 + 80 * std::sin(u * 0.7 + v)) + n, int(110 + 70 * std::cos(u * 1.3 - v * 0.5)) + n);
        }
    }
    return img;
}

} // namespace rfbtest
