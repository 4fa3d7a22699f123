#pragma once
// Raw (0): the rectangle's pixels row by row, each row drawn as soon as it has fully arrived.
#include "rfb/Decoder.h"

namespace rfb {

class RawDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override;
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    Rect m_rect;
    int m_rowsDone = 0;
};

} // namespace rfb
