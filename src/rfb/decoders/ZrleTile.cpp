/*
 * Reads a tile's subencoding byte and hands the rest to the matching decoder, which fills exactly
 * w*h pixels from left to right and top to bottom. Everything comes from the shared inflate
 * stream, so each decoder must take precisely its own bytes or the next tile would start in the
 * wrong place. Palettes live only for one tile, and runs may continue from one row into the next.
 */
#include "rfb/decoders/ZrleTile.h"

#include "rfb/Decoder.h"
#include "rfb/decoders/WirePixels.h"

#include <algorithm>
#include <array>

namespace rfb {

namespace {

constexpr size_t cpixelBytes = 3; // at 32 bpp depth 24 the unused byte is left out

using Palette = std::array<uint32_t, 128>;

void readPalette(InflateStream& in, Palette& palette, int size)
{
    const uint8_t* p = in.take(size_t(size) * cpixelBytes);
    for (int i = 0; i < size; ++i)
        palette[i] = pixelFromBgr(p + i * cpixelBytes);
}

// Run lengths are 1 + the sum of bytes up to and including the first that is not 255.
size_t readRunLength(InflateStream& in, size_t pixelsLeft)
{
    // Bytes 255, 255, 10 give 1 + 520 = 521 pixels; a run of exactly 256 needs 255 followed by 0.
    size_t length = 1;
    for (;;) {
        const uint8_t b = *in.take(1);
        length += b;
        // Testing after every byte stops an endless series of 255s early and keeps the callers'
        // fill_n inside the tile.
        if (length > pixelsLeft)
            throw ProtocolError("a ZRLE run past the end of its tile");
        if (b != 255)
            return length;
    }
}

void decodeRaw(InflateStream& in, uint32_t* out, size_t count)
{
    const uint8_t* p = in.take(count * cpixelBytes);
    for (size_t i = 0; i < count; ++i)
        out[i] = pixelFromBgr(p + i * cpixelBytes);
}

void decodePackedPalette(InflateStream& in, uint32_t* out, int w, int h, int paletteSize)
{
    Palette palette;
    readPalette(in, palette, paletteSize);
    // Two colours use 1 bit per index, 3 or 4 use 2 bits, and 5 to 16 use 4 bits.
    const int bits = paletteSize == 2 ? 1 : paletteSize <= 4 ? 2 : 4;
    const unsigned mask = (1u << bits) - 1;
    // Every row starts on a new byte: 5 pixels of 2 bits are 10 bits, so the row takes 2 bytes.
    const size_t rowBytes = (size_t(w) * bits + 7) / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = in.take(rowBytes);
        for (int x = 0; x < w; ++x) {
            const int bit = x * bits;
            // Indices are packed from the top bit down: with 2 bits, x = 5 starts at bit 10, which
            // is byte 1 shifted right by 4.
            const unsigned index = row[bit / 8] >> (8 - bits - bit % 8) & mask;
            // Three colours still leave room for index 3 in 2 bits, and palette entries past
            // paletteSize are uninitialised.
            if (index >= unsigned(paletteSize))
                throw ProtocolError("a ZRLE palette index out of range");
            *out++ = palette[index];
        }
    }
}

void decodePlainRle(InflateStream& in, uint32_t* out, size_t count)
{
    for (size_t done = 0; done < count;) {
        const uint32_t pixel = pixelFromBgr(in.take(cpixelBytes));
        // A run has at least one pixel, so the loop advances on every pass.
        const size_t length = readRunLength(in, count - done);
        std::fill_n(out + done, length, pixel);
        done += length;
    }
}

void decodePaletteRle(InflateStream& in, uint32_t* out, size_t count, int paletteSize)
{
    Palette palette;
    readPalette(in, palette, paletteSize);
    for (size_t done = 0; done < count;) {
        const uint8_t b = *in.take(1);
        // The top bit announces a run length: 131 is a run of colour 3, while plain 3 is a single
        // pixel of it and has no length byte.
        const unsigned index = b & 127;
        if (index >= unsigned(paletteSize))
            throw ProtocolError("a ZRLE palette index out of range");
        const size_t length = (b & 128) ? readRunLength(in, count - done) : 1;
        std::fill_n(out + done, length, palette[index]);
        done += length;
    }
}

} // namespace

void decodeZrleTile(InflateStream& in, uint32_t* out, int w, int h)
{
    const size_t count = size_t(w) * h;
    const uint8_t subencoding = *in.take(1);
    if (subencoding == 0)
        decodeRaw(in, out, count);
    else if (subencoding == 1)
        std::fill_n(out, count, pixelFromBgr(in.take(cpixelBytes)));
    else if (subencoding <= 16)
        decodePackedPalette(in, out, w, h, subencoding);
    else if (subencoding == 128)
        decodePlainRle(in, out, count);
    else if (subencoding >= 130)
        decodePaletteRle(in, out, count, subencoding - 128);
    else
        throw ProtocolError("a ZRLE tile with an unknown subencoding");
}

} // namespace rfb
