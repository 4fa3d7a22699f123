#pragma once
// A rectangle of framebuffer pixels, as the wire gives it: top left corner and size. A rectangle with
// no width or no height holds no pixels, wherever it lies.
#include <algorithm>
#include <cstdint>

namespace rfb {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool isEmpty() const { return w <= 0 || h <= 0; }
    int64_t area() const { return isEmpty() ? 0 : int64_t(w) * h; }
    bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding both.
inline Rect united(const Rect& a, const Rect& b)
{
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

// The pixels both hold; empty when they hold none in common.
inline Rect intersected(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (a.isEmpty() || b.isEmpty() || right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// A rectangle of pixels that all hold `pixel`.
struct SolidRect {
    Rect rect;
    uint32_t pixel = 0;
};

} // namespace rfb
