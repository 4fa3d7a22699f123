#include "rfb/decoders/CopyRectDecoder.h"

#include <cstring>

namespace rfb {

bool CopyRectDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    if (!in.has(4))
        return false;
    const Rect source {in.u16(), in.u16(), m_rect.w, m_rect.h};
    if (!fb.contains(source))
        throw ProtocolError("a request to copy pixels from outside the framebuffer");
    // Source and destination may overlap: walk the rows away from the side being overwritten.
    const bool upwards = source.y < m_rect.y;
    for (int i = 0; i < m_rect.h; ++i) {
        const int dy = upwards ? m_rect.h - 1 - i : i;
        std::memmove(fb.row(m_rect.y + dy) + m_rect.x, fb.row(source.y + dy) + source.x,
            size_t(m_rect.w) * sizeof(uint32_t));
    }
    return true;
}

} // namespace rfb
