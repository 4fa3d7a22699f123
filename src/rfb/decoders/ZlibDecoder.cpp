/*
 * Returns false until takeCompressedBlock yields a block, then inflates it a row at a time
 * straight into the framebuffer, so no buffer for the whole inflated rectangle is needed here.
 */
#include "rfb/decoders/ZlibDecoder.h"

#include "rfb/decoders/CompressedBlock.h"
#include "rfb/decoders/WirePixels.h"

namespace rfb {

bool ZlibDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    const size_t rowBytes = size_t(m_rect.w) * 4;
    const auto block = takeCompressedBlock(in, uint64_t(rowBytes) * m_rect.h);
    if (!block)
        return false;
    m_stream.beginBlock(*block);
    for (int y = 0; y < m_rect.h; ++y)
        convertPixelRow(m_stream.take(rowBytes), fb.row(m_rect.y + y) + m_rect.x, m_rect.w);
    m_stream.finishBlock();
    return true;
}

} // namespace rfb
