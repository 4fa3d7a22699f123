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
    const Rect to = intersected(m_rect, fb.keptArea());
    if (to.isEmpty())
        return true;
    const Rect from {to.x + source.x - m_rect.x, to.y + source.y - m_rect.y, to.w, to.h};
    if (!fb.keeps(from)) {
        // Left as they were until the server sends them again; they count as drawn.
        fb.markMissing(to);
        return true;
    }
    fb.settle(from);
    // Source and destination may overlap: walk the rows away from the side being overwritten.
    const bool upwards = from.y < to.y;
    for (int i = 0; i < to.h; ++i) {
        const int dy = upwards ? to.h - 1 - i : i;
        std::memmove(fb.row(to.y + dy) + to.x, fb.row(from.y + dy) + from.x, size_t(to.w) * sizeof(uint32_t));
    }
    return true;
}

} // namespace rfb
