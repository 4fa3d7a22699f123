#pragma once
// Hextile (5): 16×16 tiles, left to right and top to bottom, each drawn once it has fully arrived.
// Background and foreground colours carry over from tile to tile within the rectangle.
#include "rfb/Decoder.h"

namespace rfb {

class HextileDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override;
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    Rect tileRect(int index) const;
    // Reads one whole tile or throws NeedMoreData having drawn nothing and changed no state.
    void decodeTile(ByteReader& in, PixelBuffer& fb, const Rect& tile);

    Rect m_rect;
    int m_tilesAcross = 0;
    int m_tileCount = 0;
    int m_tilesDone = 0;
    uint32_t m_background = 0xFF000000u;
    uint32_t m_foreground = 0xFF000000u;
};

} // namespace rfb
