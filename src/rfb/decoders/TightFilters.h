#pragma once
// "Decode into pixels" for Tight's basic compression: the copy, palette and gradient filters, reading
// the filtered data from a zlib stream or from the few bytes Tight sends uncompressed.
#include "rfb/PixelBuffer.h"
#include "rfb/decoders/ByteSource.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rfb {

enum class TightFilter : uint8_t { copy = 0, palette = 1, gradient = 2 };

struct TightPalette {
    std::array<uint32_t, 256> colours {};
    int size = 0; // 1 … 256
};

// How many filtered bytes a w×h rectangle needs (64-bit: w and h are up to 65535 each).
uint64_t tightDataSize(TightFilter filter, const TightPalette& palette, int w, int h);

void decodeTightCopy(ByteSource& in, PixelBuffer& fb, const Rect& r);
// Throws ProtocolError for an index past the palette.
void decodeTightPalette(ByteSource& in, const TightPalette& palette, PixelBuffer& fb, const Rect& r);
// `rows` is scratch space kept between rectangles.
void decodeTightGradient(ByteSource& in, PixelBuffer& fb, const Rect& r, std::vector<uint8_t>& rows);

} // namespace rfb
