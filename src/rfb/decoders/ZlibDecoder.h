#pragma once
// Zlib (6): a U32 length, then that much zlib data holding the rectangle as Raw pixels. One zlib
// stream serves the whole connection.
#include "rfb/Decoder.h"
#include "rfb/decoders/InflateStream.h"

namespace rfb {

class ZlibDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override { m_rect = rect; }
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    Rect m_rect;
    InflateStream m_stream;
};

} // namespace rfb
