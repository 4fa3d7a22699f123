#pragma once
// CopyRect (1): the rectangle's pixels come from elsewhere in the framebuffer (U16 source x, y). Where the
// buffer does not keep the source of a kept pixel, the pixel is missing: the stale ones are not copied.
#include "rfb/Decoder.h"

namespace rfb {

class CopyRectDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override { m_rect = rect; }
    bool decode(ByteReader& in, PixelBuffer& fb) override;
    bool drawsFromFramebuffer() const override { return true; }

private:
    Rect m_rect;
};

} // namespace rfb
