#pragma once
// RRE (2): a background colour for the whole rectangle, then any number of solid subrectangles,
// each drawn as soon as it has arrived.
#include "rfb/Decoder.h"

namespace rfb {

class RreDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override;
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    Rect m_rect;
    bool m_haveHeader = false;
    uint32_t m_subrectsLeft = 0;
};

} // namespace rfb
