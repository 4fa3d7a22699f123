#pragma once
// The client's copy of the remote framebuffer: 32-bit pixels 0xFFRRGGBB (the pixel format the client
// always asks for: 32 bpp, depth 24, little-endian, red/green/blue shifts 16/8/0, alpha forced to 0xFF),
// rows packed without padding. Callers check rectangles against the buffer before drawing.
//
// It may keep only part of the framebuffer (a region of interest): rows and every drawing call still take
// framebuffer coordinates, and only rectangles the buffer keeps() may be drawn, bar fill() and
// markDrawn(), which clip to it.
//
// It is the only copy of the framebuffer's pixels: readers on other threads look at picture() itself,
// between updates (see PicturePublisher), so the buffer keeps the bounds of what it drew since the last
// publish for them.
//
// Large fills are remembered as solid rectangles until something draws over them, so that readers of
// a picture can fill rather than read (and filter) what they know is one colour. The largest are not
// even written but for a border (see LazyFills) until something needs their pixels.
#include "rfb/ChangedArea.h"
#include "rfb/LazyFills.h"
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

    // The framebuffer's size.
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(const Rect& r) const { return within(r, {0, 0, m_width, m_height}); }
    // The framebuffer pixels held, and whether a rectangle lies among them.
    const Rect& keptArea() const { return m_kept; }
    bool keeps(const Rect& r) const { return !m_kept.isEmpty() && within(r, m_kept); }

    // New size, keeping the whole framebuffer or only `kept`; the contents are cleared to black (all
    // drawn) and nothing is missing. A smaller area gives the larger storage back.
    void resize(int width, int height) { resize(width, height, {0, 0, width, height}); }
    void resize(int width, int height, const Rect& kept);
    // Keeps another part of the same framebuffer, black until drawn.
    void keep(const Rect& kept) { resize(m_width, m_height, kept); }

    // Framebuffer coordinates: y and the x added to the row lie in the kept area.
    uint32_t* row(int y) { return m_picture.pixels.data() + rowOffset(y); }
    const uint32_t* row(int y) const { return m_picture.pixels.data() + rowOffset(y); }
    // The storage as it is: unwritten fills in it are stale (settleAll() first).
    const std::vector<uint32_t>& pixels() const { return m_picture.pixels; }

    // Every pixel of `r` has just been drawn. Whoever draws says so, once for all the pixels of a
    // rectangle the server sent: what was solid there no longer is, bar what fill() drew since the
    // last call and nothing but fill() drew over.
    void markDrawn(const Rect& drawn)
    {
        const Rect r = intersected(drawn, m_kept);
        m_drawn.add(r);
        if (!m_lazy.isEmpty())
            m_lazy.drawn(r);
        if (!m_picture.solids.empty() || !m_filling.empty())
            keepSolidsDrawnIn(r);
    }
    // Whoever draws `r` says so before drawing any of it, once for a rectangle the server sent: the
    // fills it covers in part are written first.
    void beforeDrawing(const Rect& r)
    {
        if (!m_lazy.isEmpty())
            writeFills(m_lazy.takeMeeting(r, true));
    }
    // Large rectangles that hold one colour each, as fill() left them.
    const std::vector<SolidRect>& solids() const { return m_picture.solids; }
    // What changed since the last call: the publisher's record of each picture's changes.
    ChangedArea takeDrawn() { return std::exchange(m_drawn, ChangedArea()); }
    // Writes the fills that meet `r`, for a caller about to read it.
    void settle(const Rect& r)
    {
        if (!m_lazy.isEmpty())
            writeFills(m_lazy.takeMeeting(r, false));
    }
    // Writes every fill: all of pixels() is current.
    void settleAll() { writeFills(m_lazy.takeAll()); }
    // The parts of solids() whose storage was left as it was, each with the colour it holds.
    std::vector<SolidRect> unwritten() const { return m_lazy.unwritten(); }

    // The kept area as it stands, numbered by whoever publishes it.
    const Picture& picture() const { return m_picture; }
    void numberPicture(uint64_t serial) { m_picture.serial = serial; }
    // Hands the pixels over, every one written, and leaves the buffer empty, 0 × 0.
    Picture takePicture()
    {
        settleAll();
        m_width = m_height = 0;
        m_kept = {};
        m_drawn.clear();
        m_filling.clear();
        return std::exchange(m_picture, Picture());
    }

    // Pixels a decoder could not draw from what the buffer keeps (a copy from outside it): the caller
    // asks the server for them again.
    void markMissing(const Rect& r) { m_missing = united(m_missing, intersected(r, m_kept)); }
    Rect takeMissing() { return std::exchange(m_missing, Rect {}); }

    void fill(const Rect& r, uint32_t pixel)
    {
        // A copy: `r` might alias the pixels as far as the compiler knows.
        const Rect area = intersected(r, m_kept);
        if (area.isEmpty())
            return;
        rememberFill(area, pixel);
        if (!m_lazy.isEmpty()) {
            m_lazy.dropInside(area);
            writeFills(m_lazy.takeMeeting(area, false));
        }
        if (m_lazy.wouldKeep(area)) {
            fillBorder(area, pixel);
            m_lazy.record({area, pixel});
            return;
        }
        if (area.area() >= streamingFillArea) {
            fillBypassingCache(area, pixel);
            return;
        }
        for (int y = area.y; y < area.y + area.h; ++y)
            fillRow(row(y) + area.x, area.w, pixel);
    }

private:
    static bool within(const Rect& r, const Rect& area)
    {
        return r.x >= area.x && r.y >= area.y && r.w >= 0 && r.h >= 0
            && int64_t(r.x) + r.w <= int64_t(area.x) + area.w
            && int64_t(r.y) + r.h <= int64_t(area.y) + area.h;
    }
    ptrdiff_t rowOffset(int y) const { return ptrdiff_t(y - m_kept.y) * m_kept.w - m_kept.x; }
    // Smaller fills are not worth a reader's while; a picture lists only so many.
    static constexpr int minSolidSide = 8;
    static constexpr size_t maxSolids = 64;
    void rememberFill(const Rect& r, uint32_t pixel);
    void keepSolidsDrawnIn(const Rect& r);
    // A fill this large would only push more useful data out of the caches: a solid monitor is
    // stored straight to memory, at twice the speed.
    static constexpr int64_t streamingFillArea = 256 * 1024;
    void fillBypassingCache(const Rect& r, uint32_t pixel);
    void fillBorder(const Rect& r, uint32_t pixel);
    // Writes recorded fills whole.
    void writeFills(const std::vector<SolidRect>& fills);
    // Lazy fills that no picture would list as solids are written: readers would read their pixels.
    void writeUnlisted();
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

    int m_width = 0;
    int m_height = 0;
    Rect m_kept;
    Picture m_picture; // the kept area's rows, where they lie, and the solids among them
    Rect m_missing;
    ChangedArea m_drawn;
    std::vector<SolidRect> m_filling; // filled since the last markDrawn()
    LazyFills m_lazy; // each listed in m_picture.solids once markDrawn() has seen it
};

} // namespace rfb
