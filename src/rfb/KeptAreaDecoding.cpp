#include "rfb/KeptAreaDecoding.h"

#include <algorithm>
#include <cstring>

namespace rfb {

namespace {
// A scratch buffer larger than this is given back once used: such rectangles are rare, since the
// requests cover only what is kept.
constexpr int64_t keptScratchPixels = 64 * 1024;
} // namespace

void KeptAreaDecoding::begin(Decoder& decoder, const Rect& rect, const PixelBuffer& pixels)
{
    m_decoder = &decoder;
    m_rect = rect;
    m_toScratch = !decoder.drawsFromFramebuffer() && !pixels.keeps(rect);
    // At least one pixel, so that even an empty rectangle's rows lie in it.
    const Rect scratch {rect.x, rect.y, std::max(rect.w, 1), std::max(rect.h, 1)};
    if (m_toScratch)
        m_scratch.resize(pixels.width(), pixels.height(), scratch);
    decoder.begin(rect);
}

bool KeptAreaDecoding::decode(ByteReader& in, PixelBuffer& pixels)
{
    if (!m_toScratch)
        return m_decoder->decode(in, pixels);
    if (!m_decoder->decode(in, m_scratch))
        return false;
    m_scratch.settleAll(); // what a large fill left unwritten is copied next
    const Rect part = intersected(m_rect, pixels.keptArea());
    for (int y = part.y; y < part.y + part.h; ++y)
        std::memcpy(pixels.row(y) + part.x, m_scratch.row(y) + part.x, size_t(part.w) * sizeof(uint32_t));
    if (m_scratch.keptArea().area() > keptScratchPixels)
        m_scratch = PixelBuffer();
    return true;
}

} // namespace rfb
