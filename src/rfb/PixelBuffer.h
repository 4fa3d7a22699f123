#pragma once
// The client's copy of the remote framebuffer: 32-bit pixels 0xFFRRGGBB (the pixel format the client
// always asks for: 32 bpp, depth 24, little-endian, red/green/blue shifts 16/8/0, alpha forced to 0xFF),
// rows packed without padding. Callers check rectangles against the buffer before drawing.
//
// It is the only copy of the framebuffer's pixels: readers on other threads look at picture() itself,
// between updates (see PicturePublisher), so the buffer keeps the bounds of what it drew since the last
// publish for them.
//
// Large fills are remembered as solid rectangles until something draws over them, so that readers of
// a picture can fill rather than read (and filter) what they know is one colour.
#include "rfb/ChangedArea.h"
#include "rfb/Picture.h"
#include "rfb/Rect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace rfb {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height) { resize(width, height); }

    int width() const { return m_picture.width; }
    int height() const { return m_picture.height; }
    bool contains(const Rect& r) const
    {
        return r.x >= 0 && r.y >= 0 && r.w >= 0 && r.h >= 0 && int64_t(r.x) + r.w <= m_picture.width
            && int64_t(r.y) + r.h <= m_picture.height;
    }

    // New size; the contents are cleared to black (all drawn). A smaller size gives the larger storage
    // back.
    void resize(int width, int height)
    {
        m_picture.width = width;
        m_picture.height = height;
        const size_t count = size_t(width) * size_t(height);
        if (m_picture.pixels.capacity() > count)
            m_picture.pixels = std::vector<uint32_t>();
        m_picture.pixels.assign(count, 0xFF000000u);
        m_drawn = ChangedArea({0, 0, width, height});
        m_picture.solids.clear();
        m_filling.clear();
    }

    uint32_t* row(int y) { return m_picture.pixels.data() + size_t(y) * size_t(m_picture.width); }
    const uint32_t* row(int y) const { return m_picture.pixels.data() + size_t(y) * size_t(m_picture.width); }
    const std::vector<uint32_t>& pixels() const { return m_picture.pixels; }

    // Every pixel of `r` has just been drawn. Whoever draws says so, once for all the pixels of a
    // rectangle the server sent: what was solid there no longer is, bar what fill() drew since the
    // last call and nothing but fill() drew over.
    void markDrawn(const Rect& r)
    {
        m_drawn.add(r);
        if (!m_picture.solids.empty() || !m_filling.empty())
            keepSolidsDrawnIn(r);
    }
    // Large rectangles that hold one colour each, as fill() left them.
    const std::vector<SolidRect>& solids() const { return m_picture.solids; }
    // What changed since the last call: the publisher's record of each picture's changes.
    ChangedArea takeDrawn() { return std::exchange(m_drawn, ChangedArea()); }

    // The buffer as it stands, numbered by whoever publishes it.
    const Picture& picture() const { return m_picture; }
    void numberPicture(uint64_t serial) { m_picture.serial = serial; }
    // Hands the pixels over and leaves the buffer empty, 0 × 0.
    Picture takePicture()
    {
        m_drawn.clear();
        m_filling.clear();
        return std::exchange(m_picture, Picture());
    }

    void fill(const Rect& r, uint32_t pixel)
    {
        const Rect area = r; // `r` might alias the pixels as far as the compiler knows
        rememberFill(area, pixel);
        if (area.area() >= streamingFillArea) {
            fillBypassingCache(area, pixel);
            return;
        }
        for (int y = area.y; y < area.y + area.h; ++y)
            fillRow(row(y) + area.x, area.w, pixel);
    }

private:
    // Smaller fills are not worth a reader's while; a picture lists only so many.
    static constexpr int minSolidSide = 8;
    static constexpr size_t maxSolids = 64;
    void rememberFill(const Rect& r, uint32_t pixel);
    void keepSolidsDrawnIn(const Rect& r);
    // A fill this large would only push more useful data out of the caches: a solid monitor is
    // stored straight to memory, at twice the speed.
    static constexpr int64_t streamingFillArea = 256 * 1024;
    void fillBypassingCache(const Rect& r, uint32_t pixel);
    static void fillRow(uint32_t* p, int w, uint32_t pixel)
    {
        // Eight pixels at a time: gcc at -O2 leaves a plain store loop scalar, at a quarter of the speed.
        uint32_t block[8];
        std::fill_n(block, 8, pixel);
        int x = 0;
        for (; x + 8 <= w; x += 8)
            std::memcpy(p + x, block, sizeof block);
        std::fill(p + x, p + w, pixel);
    }

    Picture m_picture; // the pixels, their size and the solids among them
    ChangedArea m_drawn;
    std::vector<SolidRect> m_filling; // filled since the last markDrawn()
};

} // namespace rfb
