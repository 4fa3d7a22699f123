/*
 * Turns Tight's filtered bytes into framebuffer pixels, one row per take from the source, whether
 * that source inflates or reads plain bytes. tightDataSize must agree with what the decode
 * functions take, because its result decides how the data is read before a filter runs. The
 * functions do not clip, so the rectangle must lie inside the framebuffer.
 */
#include "rfb/decoders/TightFilters.h"

#include "rfb/Decoder.h"
#include "rfb/decoders/WirePixels.h"

#include <algorithm>
#include <cstring>

namespace rfb {

namespace {
constexpr size_t tpixelBytes = 3;
}

uint64_t tightDataSize(TightFilter filter, const TightPalette& palette, int w, int h)
{
    // Two colours take one bit per pixel with each row padded to a whole byte: 10×3 pixels need 2
    // * 3 = 6 bytes. Other palette sizes, including 1, take a byte per pixel, here 30.
    if (filter == TightFilter::palette)
        return (palette.size == 2 ? (uint64_t(w) + 7) / 8 : uint64_t(w)) * h;
    return uint64_t(w) * h * tpixelBytes;
}

void decodeTightCopy(ByteSource& in, PixelBuffer& fb, const Rect& r)
{
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* p = in.take(size_t(r.w) * tpixelBytes);
        uint32_t* out = fb.row(r.y + y) + r.x;
        for (int x = 0; x < r.w; ++x)
            out[x] = pixelFromRgb(p + x * tpixelBytes);
    }
}

void decodeTightPalette(ByteSource& in, const TightPalette& palette, PixelBuffer& fb, const Rect& r)
{
    if (palette.size == 2) {
        // One byte is eight pixels, most significant bit first; the last byte of a row may be partial.
        // Each half byte picks four ready-made pixels, which is several times faster than bit by bit.
        uint32_t nibbles[16][4];
        // The highest of the four bits is the leftmost pixel: n = 5 (0101) gives colours 0, 1, 0,
        // 1.
        for (int n = 0; n < 16; ++n)
            for (int b = 0; b < 4; ++b)
                nibbles[n][b] = palette.colours[n >> (3 - b) & 1];
        const int whole = r.w / 8, rest = r.w % 8;
        for (int y = 0; y < r.h; ++y) {
            const uint8_t* bits = in.take((size_t(r.w) + 7) / 8);
            uint32_t* out = fb.row(r.y + y) + r.x;
            for (int i = 0; i < whole; ++i, out += 8) {
                std::memcpy(out, nibbles[bits[i] >> 4], sizeof nibbles[0]);
                std::memcpy(out + 4, nibbles[bits[i] & 15], sizeof nibbles[0]);
            }
            // For a width of 10, whole is 1 and rest is 2, so the top two bits of the second byte
            // are used and its padding is ignored.
            for (int b = 0; b < rest; ++b)
                out[b] = palette.colours[bits[whole] >> (7 - b) & 1];
        }
        return;
    }
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* indices = in.take(size_t(r.w));
        uint32_t* out = fb.row(r.y + y) + r.x;
        for (int x = 0; x < r.w; ++x) {
            // The colour table has 256 entries whatever the palette's size, so without this check
            // an index could pick up a colour left by an earlier palette.
            if (indices[x] >= palette.size)
                throw ProtocolError("a Tight palette index out of range");
            out[x] = palette.colours[indices[x]];
        }
    }
}

// Each component is sent as its difference from left + above - above-left, clamped to 0 … 255;
// pixels outside the rectangle count as black.
void decodeTightGradient(ByteSource& in, PixelBuffer& fb, const Rect& r, std::vector<uint8_t>& rows)
{
    const size_t rowBytes = size_t(r.w) * tpixelBytes;
    // Clearing also the part used as the row above makes the first row predict from black rather
    // than from a previous rectangle's pixels.
    rows.assign(2 * rowBytes, 0);
    uint8_t* above = rows.data();
    uint8_t* current = rows.data() + rowBytes;
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* diff = in.take(rowBytes);
        for (size_t i = 0; i < rowBytes; ++i) {
            // Stepping back three bytes reaches the same component of the pixel to the left.
            const int left = i >= tpixelBytes ? current[i - tpixelBytes] : 0;
            const int aboveLeft = i >= tpixelBytes ? above[i - tpixelBytes] : 0;
            const int predicted = std::clamp(left + above[i] - aboveLeft, 0, 255);
            // The sum wraps modulo 256: left 200, above 100 and above-left 20 give 280, clamped to
            // 255, and a difference of 3 then yields 2.
            current[i] = uint8_t(predicted + diff[i]);
        }
        uint32_t* out = fb.row(r.y + y) + r.x;
        for (int x = 0; x < r.w; ++x)
            out[x] = pixelFromRgb(current + x * tpixelBytes);
        // The finished row becomes the one above; the other buffer is overwritten in full by the
        // next pass, so it needs no clearing.
        std::swap(above, current);
    }
}

} // namespace rfb
