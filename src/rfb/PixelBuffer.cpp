#include "rfb/PixelBuffer.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rfb {

void PixelBuffer::resize(int width, int height, const Rect& kept)
{
    m_width = width;
    m_height = height;
    m_kept = kept.isEmpty() ? Rect {} : kept;
    const size_t count = size_t(m_kept.area());
    if (m_pixels.capacity() > count)
        m_pixels = std::vector<uint32_t>();
    m_pixels.assign(count, 0xFF000000u);
    m_drawn = ChangedArea(m_kept);
    forgetOwed();
    m_missing = {};
    m_solids.clear();
    m_filling.clear();
    m_lazy = LazyFills();
}

void PixelBuffer::settleOwed()
{
    for (const Rect& r : m_owed.rects())
        copyFromSource(r);
    forgetOwed();
}

void PixelBuffer::tradeStorage(
    std::vector<uint32_t>& other, const ChangedArea& stale, std::shared_ptr<const std::vector<uint32_t>> source)
{
    assert(m_owed.isEmpty());
    m_pixels.swap(other);
    // A picture of another size is stale as a whole: its storage is given back before the new one is
    // taken, and the new one is no larger than it needs to be.
    const size_t count = size_t(m_kept.area());
    if (m_pixels.size() != count) {
        m_pixels = std::vector<uint32_t>();
        m_pixels.resize(count);
    }
    m_drawn.clear();
    m_owed.clear();
    for (const Rect& box : stale.boxes())
        m_owed.add(intersected(box, m_kept));
    // What fills left unwritten needs no copy, and the picture's own stays unwritten too.
    for (const SolidRect& fill : m_lazy.unwritten())
        m_owed.subtract(fill.rect);
    m_source = m_owed.isEmpty() ? nullptr : std::move(source);
    if (m_owed.isOverCapacity())
        settleOwed();
}

void PixelBuffer::rememberFill(const Rect& r, uint32_t pixel)
{
    // A fill over an earlier one of the same rectangle (a background and its parts) leaves neither whole.
    std::erase_if(m_filling, [&](const SolidRect& s) { return !intersected(s.rect, r).isEmpty(); });
    if (r.w >= minSolidSide && r.h >= minSolidSide)
        m_filling.push_back({r, pixel});
}

void PixelBuffer::keepSolidsDrawnIn(const Rect& r)
{
    std::erase_if(m_solids, [&](const SolidRect& s) { return !intersected(s.rect, r).isEmpty(); });
    for (const SolidRect& s : m_filling)
        if (m_solids.size() < maxSolids && intersected(s.rect, r) == s.rect)
            m_solids.push_back(s);
    m_filling.clear();
    if (!m_lazy.isEmpty())
        writeUnlisted();
}

void PixelBuffer::writeUnlisted()
{
    writeFills(m_lazy.takeUnless([&](const SolidRect& fill) {
        return std::any_of(m_solids.begin(), m_solids.end(),
            [&](const SolidRect& s) { return s.rect == fill.rect && s.pixel == fill.pixel; });
    }));
}

void PixelBuffer::fillBorder(const Rect& r, uint32_t pixel)
{
    const int b = LazyFills::writtenBorder;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* p = row(y) + r.x;
        if (y < r.y + b || y >= r.y + r.h - b) {
            fillRow(p, r.w, pixel);
            continue;
        }
        fillRow(p, b, pixel);
        fillRow(p + r.w - b, b, pixel);
    }
}

void PixelBuffer::writeFills(const std::vector<SolidRect>& fills)
{
    for (const SolidRect& fill : fills) {
        fillBypassingCache(fill.rect, fill.pixel);
        if (!m_owed.isEmpty())
            payOwed(fill.rect, false);
    }
}

void PixelBuffer::fillBypassingCache(const Rect& r, uint32_t pixel)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(pixel));
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* p = row(y) + r.x;
        int x = 0;
        for (; x < r.w && reinterpret_cast<uintptr_t>(p + x) % 16 != 0; ++x)
            p[x] = pixel;
        for (; x + 4 <= r.w; x += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + x), four);
        for (; x < r.w; ++x)
            p[x] = pixel;
    }
    _mm_sfence(); // streamed stores are weakly ordered: make them visible before the picture is handed on
#else
    for (int y = r.y; y < r.y + r.h; ++y)
        fillRow(row(y) + r.x, r.w, pixel);
#endif
}

void PixelBuffer::payOwed(const Rect& r, bool copyIn)
{
    if (copyIn)
        for (const Rect& owed : m_owed.rects())
            copyFromSource(intersected(owed, r));
    m_owed.subtract(r);
    // What is left never includes `r`, just drawn or copied in, so settling all of it is always right.
    if (m_owed.isOverCapacity())
        settleOwed();
    if (m_owed.isEmpty())
        m_source.reset();
}

void PixelBuffer::copyFromSource(const Rect& r)
{
    if (r.isEmpty())
        return;
    // The source is a picture of the same kept area.
    const uint32_t* from = m_source->data();
    if (r.x == m_kept.x && r.w == m_kept.w) { // whole rows are one block
        const size_t count = size_t(r.w) * size_t(r.h);
        std::memcpy(row(r.y) + r.x, from + rowOffset(r.y) + r.x, count * sizeof(uint32_t));
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(row(y) + r.x, from + rowOffset(y) + r.x, size_t(r.w) * sizeof(uint32_t));
}

} // namespace rfb
