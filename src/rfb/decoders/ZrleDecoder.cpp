#include "rfb/decoders/ZrleDecoder.h"

#include "rfb/decoders/CompressedBlock.h"

#include <algorithm>
#include <cstring>

namespace rfb {

namespace {

// The most inflated data a rectangle's tiles can need: per tile a subencoding byte and a palette of
// up to 127 CPIXELs, per pixel at most a CPIXEL and a one-byte run length.
uint64_t inflatedBound(const Rect& r)
{
    const uint64_t tiles
        = uint64_t((r.w + zrleTileSize - 1) / zrleTileSize) * ((r.h + zrleTileSize - 1) / zrleTileSize);
    return tiles * (1 + 127 * 3) + uint64_t(r.w) * r.h * 4;
}

} // namespace

bool ZrleDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    const auto block = takeCompressedBlock(in, inflatedBound(m_rect));
    if (!block)
        return false;
    m_stream.beginBlock(*block);
    for (int ty = 0; ty < m_rect.h; ty += zrleTileSize) {
        const int th = std::min(zrleTileSize, m_rect.h - ty);
        for (int tx = 0; tx < m_rect.w; tx += zrleTileSize) {
            const int tw = std::min(zrleTileSize, m_rect.w - tx);
            decodeZrleTile(m_stream, m_tile.data(), tw, th);
            for (int y = 0; y < th; ++y)
                std::memcpy(fb.row(m_rect.y + ty + y) + m_rect.x + tx, m_tile.data() + y * tw,
                    size_t(tw) * sizeof(uint32_t));
        }
    }
    m_stream.finishBlock();
    return true;
}

} // namespace rfb
