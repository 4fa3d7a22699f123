#pragma once
// Decodes one JPEG image (Tight's JPEG rectangles) straight into the framebuffer through
// libjpeg-turbo. Reused across rectangles.
#include "rfb/PixelBuffer.h"

#include <memory>
#include <span>

namespace rfb {

class JpegDecompressor {
public:
    JpegDecompressor();
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Throws ProtocolError when the data is not a JPEG image of exactly the rectangle's size, or is
    // corrupt in any way libjpeg notices (including data that ends early).
    void decode(std::span<const uint8_t> jpeg, PixelBuffer& fb, const Rect& r);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace rfb
