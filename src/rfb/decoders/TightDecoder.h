#pragma once
// Tight (7): per rectangle a compression-control byte whose low bits reset any of four zlib streams
// (even for fill and JPEG rectangles), then a solid fill, a JPEG image, or filtered pixels (copy,
// palette, gradient) that are zlib-compressed unless they come to fewer than 12 bytes. A rectangle is
// taken whole: its data is at most a compact length's 4 MiB.
#include "rfb/Decoder.h"
#include "rfb/decoders/InflateStream.h"
#include "rfb/decoders/JpegDecompressor.h"
#include "rfb/decoders/TightFilters.h"

#include <array>
#include <vector>

namespace rfb {

class TightDecoder final : public Decoder {
public:
    void begin(const Rect& rect) override { m_rect = rect; }
    bool decode(ByteReader& in, PixelBuffer& fb) override;

private:
    // Throws NeedMoreData before changing any state when the rectangle has not fully arrived.
    void decodeRect(ByteReader& in, PixelBuffer& fb);
    void decodeBasic(ByteReader& in, PixelBuffer& fb, uint8_t control);
    void resetStreams(uint8_t control);

    Rect m_rect;
    std::array<InflateStream, 4> m_streams;
    JpegDecompressor m_jpeg;
    TightPalette m_palette;
    std::vector<uint8_t> m_gradientRows;
};

} // namespace rfb
