#pragma once
// Decodes one rectangle into what a PixelBuffer keeps. A rectangle it keeps whole goes straight in; one
// it keeps only in part or not at all is still decoded whole (the zlib streams go on across
// rectangles), into a scratch buffer of its own size, and the kept part is copied in. A decoder that
// draws from the framebuffer is always given the buffer itself and keeps to it on its own.
#include "rfb/Decoder.h"

namespace rfb {

class KeptAreaDecoding {
public:
    // `rect` lies inside the framebuffer.
    void begin(Decoder& decoder, const Rect& rect, const PixelBuffer& pixels);
    // As Decoder::decode. Once it returns true, the rectangle's kept part is in `pixels`, not yet marked
    // drawn.
    bool decode(ByteReader& in, PixelBuffer& pixels);

private:
    Decoder* m_decoder = nullptr;
    Rect m_rect;
    bool m_toScratch = false;
    PixelBuffer m_scratch;
};

} // namespace rfb
