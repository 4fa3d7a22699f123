#pragma once
// ZRLE (16): a U32 length, then zlib data holding the rectangle's 64×64 tiles. ONE zlib stream spans
// every ZRLE rectangle of the connection.
#include "rfb/Decoder.h"
#include "rfb/decoders/InflateStream.h"
#include "rfb/decoders/ZrleTile.h"

#include <array>

namespace rfb {

class ZrleDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override { m_rect = rect; }
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    Rect m_rect;
    InflateStream m_stream;
    std::array<uint32_t, zrleTileSize * zrleTileSize> m_tile;
};

} // namespace rfb
