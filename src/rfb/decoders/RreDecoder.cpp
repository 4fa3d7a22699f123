/*
 * Draws the background once, then the subrectangles, keeping its place in m_haveHeader and
 * m_subrectsLeft so that a later decode call resumes between two whole records.
 */
#include "rfb/decoders/RreDecoder.h"

#include "rfb/decoders/WirePixels.h"

namespace rfb {

namespace {
constexpr size_t headerBytes = 4 + 4; // U32 count, background PIXEL
constexpr size_t subrectBytes = 4 + 4 * 2; // PIXEL, U16 x, y, w, h
} // namespace

void RreDecoder::begin(const Rect& rect)
{
    m_rect = rect;
    m_haveHeader = false;
    m_subrectsLeft = 0;
}

bool RreDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    if (!m_haveHeader) {
        if (!in.has(headerBytes))
            return false;
        m_subrectsLeft = in.u32();
        fb.fill(m_rect, pixelFromBgr(in.bytes(4).data()));
        m_haveHeader = true;
    }
    for (; m_subrectsLeft > 0 && in.has(subrectBytes); --m_subrectsLeft) {
        const uint32_t pixel = pixelFromBgr(in.bytes(4).data());
        // Braces evaluate the four reads from left to right, which keeps them in wire order;
        // function arguments would not guarantee that.
        const Rect sub {in.u16(), in.u16(), in.u16(), in.u16()};
        // Subrectangle positions are relative to m_rect. With a width of 100, x 90 and w 10 pass,
        // while w 11 throws.
        if (int64_t(sub.x) + sub.w > m_rect.w || int64_t(sub.y) + sub.h > m_rect.h)
            throw ProtocolError("an RRE subrectangle outside its rectangle");
        fb.fill({m_rect.x + sub.x, m_rect.y + sub.y, sub.w, sub.h}, pixel);
    }
    return m_subrectsLeft == 0;
}

} // namespace rfb
