/*
 * Converts a rectangle's rows as they arrive; m_rowsDone carries the progress between decode
 * calls, and a partial row stays in the reader until the rest comes.
 */
#include "rfb/decoders/RawDecoder.h"

#include "rfb/decoders/WirePixels.h"

namespace rfb {

void RawDecoder::begin(const Rect& rect)
{
    m_rect = rect;
    m_rowsDone = 0;
}

bool RawDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    const size_t rowBytes = size_t(m_rect.w) * 4;
    while (m_rowsDone < m_rect.h && in.has(rowBytes)) {
        convertPixelRow(in.bytes(rowBytes).data(), fb.row(m_rect.y + m_rowsDone) + m_rect.x, m_rect.w);
        ++m_rowsDone;
    }
    return m_rowsDone == m_rect.h;
}

} // namespace rfb
