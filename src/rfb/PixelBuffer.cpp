/*
 * Resizes the pixel storage and keeps the records that let large one-colour fills stay partly
 * unwritten. fill() notes candidates in m_filling; markDrawn() then lists those lying wholly in
 * the drawn rectangle as solids, after dropping the solids it touched. A lazy fill may stay
 * unwritten only while an equal solid is listed, so the others are written out here.
 */
#include "rfb/PixelBuffer.h"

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
    // assign() never gives capacity back, so larger storage is released before the new pixels are
    // allocated.
    if (m_picture.pixels.capacity() > count)
        m_picture.pixels = std::vector<uint32_t>();
    m_picture.pixels.assign(count, 0xFF000000u);
    m_picture.x = m_kept.x;
    m_picture.y = m_kept.y;
    m_picture.width = m_kept.w;
    m_picture.height = m_kept.h;
    m_drawn = ChangedArea(m_kept);
    m_missing = {};
    m_picture.solids.clear();
    m_filling.clear();
    m_lazy = LazyFills();
}

void PixelBuffer::rememberFill(const Rect& r, uint32_t pixel)
{
    // A fill over an earlier one of the same rectangle (a background and its parts) leaves neither whole.
    std::erase_if(m_filling, [&](const SolidRect& s) { return !intersected(s.rect, r).isEmpty(); });
    if (r.w >= minSolidSide && r.h >= minSolidSide)
        m_filling.push_back({r, pixel});
}

// Old solids go first: once the new fills are listed, the same test would erase them too. A fill
// reaching outside `r` is not listed.
void PixelBuffer::keepSolidsDrawnIn(const Rect& r)
{
    std::erase_if(m_picture.solids, [&](const SolidRect& s) { return !intersected(s.rect, r).isEmpty(); });
    for (const SolidRect& s : m_filling)
        if (m_picture.solids.size() < maxSolids && intersected(s.rect, r) == s.rect)
            m_picture.solids.push_back(s);
    m_filling.clear();
    if (!m_lazy.isEmpty())
        writeUnlisted();
}

void PixelBuffer::writeUnlisted()
{
    writeFills(m_lazy.takeUnless([&](const SolidRect& fill) {
        return std::any_of(m_picture.solids.begin(), m_picture.solids.end(),
            [&](const SolidRect& s) { return s.rect == fill.rect && s.pixel == fill.pixel; });
    }));
}

// The top and bottom `b` rows are written in full, the rows between only at both ends; the inside
// keeps its old pixels until writeFills().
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
    for (const SolidRect& fill : fills)
        fillBypassingCache(fill.rect, fill.pixel);
}

void PixelBuffer::fillBypassingCache(const Rect& r, uint32_t pixel)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(pixel));
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* p = row(y) + r.x;
        int x = 0;
        // Streamed stores need 16-byte alignment. A row 11 pixels wide starting 8 bytes past a
        // boundary gets two single stores, eight pixels streamed and one left over.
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

} // namespace rfb
