/*
 * Turns one rectangle of a PixelBuffer into the bytes of an RFB encoding and appends them to a
 * WireWriter. The palette-based encoders first collect the rectangle's or tile's colours with
 * paletteOf, pick a subencoding from their number and the number of runs, then write pixels as
 * positions found by indexOf. The functions keep nothing between calls themselves: compression
 * history lives in the Deflater or TightStreams the caller passes in. A caller must therefore
 * reuse those objects for one connection and send the results in the order they were encoded.
 */
#pragma once
// Small, honest server-side encoders for decoder round-trip tests and benchmarks. They choose between
// subencodings the way real servers do (solid, palette, runs, raw), so realistic images exercise every
// path; they aim at correct output, not at the best compression.
#include "support/rfb/WireWriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace rfbtest {

// Rectangle data only (the decoders never see the rectangle header).
inline void encodeRaw(WireWriter& out, const rfb::PixelBuffer& src, const rfb::Rect& r)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            out.pixel(src.row(y)[x]);
}

// RFB's Zlib encoding is one continuous zlib stream per connection, so successive rectangles need
// the same deflater. The pixels go to a scratch writer first because the compressed length has to
// precede the data.
inline void encodeZlib(WireWriter& out, Deflater& deflater, const rfb::PixelBuffer& src, const rfb::Rect& r)
{
    WireWriter raw;
    encodeRaw(raw, src, r);
    const auto compressed = deflater.compress(raw.bytes);
    out.u32(uint32_t(compressed.size())).append(compressed);
}

// The distinct colours of a rectangle in order of first appearance, or nullopt past `limit`.
inline std::optional<std::vector<uint32_t>> paletteOf(
    const rfb::PixelBuffer& src, const rfb::Rect& r, size_t limit)
{
    std::vector<uint32_t> colours;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = src.row(y)[x];
            if (std::find(colours.begin(), colours.end(), p) == colours.end()) {
                // Exactly `limit` colours still succeed; the next new one ends the scan early,
                // which also bounds the linear search for each pixel.
                if (colours.size() == limit)
                    return std::nullopt;
                colours.push_back(p);
            }
        }
    }
    return colours;
}

// A colour missing from the palette yields palette.size(), which is no valid index, so callers
// look up only pixels of the rectangle the palette was built from.
inline int indexOf(const std::vector<uint32_t>& palette, uint32_t p)
{
    return int(std::find(palette.begin(), palette.end(), p) - palette.begin());
}

// Hextile: solid tiles by background alone, few-colour tiles as horizontal runs over the background,
// everything else raw.
inline void encodeHextile(WireWriter& out, const rfb::PixelBuffer& src, const rfb::Rect& r)
{
    constexpr int64_t undefined = -1; // after a raw tile, or a tile whose subrectangles had their own colours
    int64_t background = undefined, foreground = undefined;
    for (int ty = r.y; ty < r.y + r.h; ty += 16) {
        for (int tx = r.x; tx < r.x + r.w; tx += 16) {
            // Tiles at the right and bottom edges shrink to what is left: a rectangle 40 wide
            // gives tiles of 16, 16 and 8.
            const rfb::Rect t {tx, ty, std::min(16, r.x + r.w - tx), std::min(16, r.y + r.h - ty)};
            const auto palette = paletteOf(src, t, 255);
            struct Run {
                uint32_t colour;
                int x, y, w;
            };
            std::vector<Run> runs;
            if (palette) {
                for (int y = 0; y < t.h; ++y) {
                    for (int x = 0; x < t.w;) {
                        const uint32_t p = src.row(t.y + y)[t.x + x];
                        int w = 1;
                        while (x + w < t.w && src.row(t.y + y)[t.x + x + w] == p)
                            ++w;
                        // The first palette entry is the tile's top-left pixel and serves as
                        // background, so its runs need no subrectangle.
                        if (p != (*palette)[0])
                            runs.push_back({p, x, y, w});
                        x += w;
                    }
                }
            }
            const bool twoColours = palette && palette->size() == 2;
            // A subrectangle takes two bytes for position and size, plus four for its own colour
            // when the tile has more than two colours. A full 16×16 tile is 1024 bytes raw, so 170
            // coloured runs (1020 bytes) still fit and 171 (1026) go raw. The limit of 255 comes
            // from the one-byte count.
            const size_t runBytes = runs.size() * (twoColours ? 2 : 6);
            if (!palette || runs.size() > 255 || runBytes > size_t(t.w) * t.h * 4) {
                out.u8(1);
                encodeRaw(out, src, t);
                background = foreground = undefined;
                continue;
            }
            uint8_t flags = 0;
            // The flags byte goes out before the body but is complete only after it, hence the
            // separate writer.
            WireWriter body;
            // The decoder carries the background over from the previous tile, so an unchanged one
            // is left out; a solid tile in the same colour shrinks to a single zero byte.
            if (background != (*palette)[0]) {
                flags |= 2;
                body.pixel((*palette)[0]);
                background = (*palette)[0];
            }
            if (twoColours && foreground != (*palette)[1]) {
                flags |= 4;
                body.pixel((*palette)[1]);
                foreground = (*palette)[1];
            }
            if (!runs.empty()) {
                flags |= 8;
                if (!twoColours) {
                    flags |= 16;
                    foreground = undefined;
                }
                body.u8(unsigned(runs.size()));
                for (const Run& run : runs) {
                    if (!twoColours)
                        body.pixel(run.colour);
                    // Position and size are packed into nibbles, with width and height stored less
                    // one. A run at x 3, y 5, four pixels wide becomes 0x35 0x30; the low zero
                    // means one row high.
                    body.u8(unsigned(run.x << 4 | run.y)).u8(unsigned((run.w - 1) << 4));
                }
            }
            out.u8(flags).append(body.bytes);
        }
    }
}

// ZRLE: per 64×64 tile solid, packed palette (≤ 16 colours), palette RLE (≤ 127), plain RLE or raw.
inline void encodeZrle(WireWriter& out, Deflater& deflater, const rfb::PixelBuffer& src, const rfb::Rect& r)
{
    WireWriter tiles;
    for (int ty = r.y; ty < r.y + r.h; ty += 64) {
        for (int tx = r.x; tx < r.x + r.w; tx += 64) {
            const rfb::Rect t {tx, ty, std::min(64, r.x + r.w - tx), std::min(64, r.y + r.h - ty)};
            std::vector<std::pair<uint32_t, size_t>> runs;
            for (int y = t.y; y < t.y + t.h; ++y) {
                for (int x = t.x; x < t.x + t.w; ++x) {
                    const uint32_t p = src.row(y)[x];
                    // Runs continue from the end of one row into the next within the tile, as
                    // ZRLE's run-length forms allow.
                    if (!runs.empty() && runs.back().first == p)
                        ++runs.back().second;
                    else
                        runs.push_back({p, 1});
                }
            }
            // Writes length less one as a sum of bytes, where 255 means more follows. 600 gives
            // 255, 255, 89, and 256 gives 255, 0, so the closing byte is needed even when it is
            // zero. `n` must be at least 1, or the subtraction wraps.
            auto writeRunLength = [&](size_t n) {
                for (n -= 1; n >= 255; n -= 255)
                    tiles.u8(255);
                tiles.u8(unsigned(n));
            };
            const auto palette = paletteOf(src, t, 127);
            if (palette && palette->size() == 1) {
                tiles.u8(1).cpixel((*palette)[0]);
            } else if (palette && palette->size() <= 16 && runs.size() * 2 > size_t(t.w) * t.h / 2) {
                // Packing is chosen when runs average fewer than about four pixels; longer runs
                // fall through to palette RLE.
                const int n = int(palette->size());
                const int bits = n == 2 ? 1 : n <= 4 ? 2 : 4;
                tiles.u8(unsigned(n));
                for (uint32_t c : *palette)
                    tiles.cpixel(c);
                for (int y = t.y; y < t.y + t.h; ++y) {
                    unsigned byte = 0;
                    int used = 0;
                    for (int x = t.x; x < t.x + t.w; ++x) {
                        byte = byte << bits | unsigned(indexOf(*palette, src.row(y)[x]));
                        if ((used += bits) == 8) {
                            tiles.u8(byte);
                            byte = 0;
                            used = 0;
                        }
                    }
                    // Each row ends on a byte boundary, with the leftover pixels moved to the high
                    // bits: three one-bit pixels are shifted left by five.
                    if (used)
                        tiles.u8(byte << (8 - used));
                }
            } else if (palette) {
                tiles.u8(unsigned(128 + palette->size()));
                for (uint32_t c : *palette)
                    tiles.cpixel(c);
                for (const auto& [colour, length] : runs) {
                    const unsigned index = unsigned(indexOf(*palette, colour));
                    if (length == 1) {
                        tiles.u8(index);
                    } else {
                        // The high bit says a run length follows. Indexes stay below 127 because
                        // of the palette limit, so they never collide with it.
                        tiles.u8(index | 128);
                        writeRunLength(length);
                    }
                }
            } else if (runs.size() * 4 < size_t(t.w) * t.h * 3) {
                // Plain RLE is estimated at four bytes a run, three of colour and one of length,
                // against three bytes a pixel raw.
                tiles.u8(128);
                for (const auto& [colour, length] : runs) {
                    tiles.cpixel(colour);
                    writeRunLength(length);
                }
            } else {
                tiles.u8(0);
                for (int y = t.y; y < t.y + t.h; ++y)
                    for (int x = t.x; x < t.x + t.w; ++x)
                        tiles.cpixel(src.row(y)[x]);
            }
        }
    }
    const auto compressed = deflater.compress(tiles.bytes);
    out.u32(uint32_t(compressed.size())).append(compressed);
}

// Tight's four streams, as a server keeps them for one connection.
struct TightStreams {
    // The index must match the stream number in encodeTight's control byte, since the decoder
    // inflates each stream with its own history.
    std::array<Deflater, 4> streams;
};

inline void writeTightData(WireWriter& out, Deflater& deflater, const std::vector<uint8_t>& data)
{
    // Tight sends data under 12 bytes uncompressed and without a length; the decoder works out the
    // size from the rectangle and filter. The deflater is left untouched, so both sides' histories
    // still agree.
    if (data.size() < 12) {
        out.append(data);
        return;
    }
    const auto compressed = deflater.compress(data);
    out.compactLength(uint32_t(compressed.size())).append(compressed);
}

// Tight: fill for solid rectangles, palettes up to 256 colours, and for the rest JPEG at `jpegQuality`
// or, without one, the gradient filter (`gradient`) or plain copy.
inline void encodeTight(WireWriter& out, TightStreams& z, const rfb::PixelBuffer& src, const rfb::Rect& r,
    std::optional<int> jpegQuality = std::nullopt, bool gradient = false)
{
    const auto palette = paletteOf(src, r, 256);
    if (palette && palette->size() == 1) {
        out.u8(0x80).tpixel((*palette)[0]);
        return;
    }
    // With JPEG enabled, only palettes of up to 16 colours stay here; 17 to 256 colours go to JPEG
    // instead.
    if (palette && (palette->size() <= 16 || !jpegQuality)) {
        const size_t n = palette->size();
        // The count is sent less one so that 256 colours fit in a byte.
        out.u8(0x60).u8(1).u8(unsigned(n - 1)); // stream 2, explicit palette filter
        for (uint32_t c : *palette)
            out.tpixel(c);
        WireWriter data;
        for (int y = r.y; y < r.y + r.h; ++y) {
            unsigned byte = 0;
            int used = 0;
            for (int x = r.x; x < r.x + r.w; ++x) {
                const unsigned index = unsigned(indexOf(*palette, src.row(y)[x]));
                // Only two-colour palettes are packed, eight pixels to a byte with each row
                // padded; larger ones take a whole byte per index.
                if (n != 2) {
                    data.u8(index);
                    continue;
                }
                byte = byte << 1 | index;
                if (++used == 8) {
                    data.u8(byte);
                    byte = 0;
                    used = 0;
                }
            }
            if (used)
                data.u8(byte << (8 - used));
        }
        writeTightData(out, z.streams[2], data.bytes);
        return;
    }
    if (jpegQuality) {
        const auto jpeg = encodeJpeg(src, r, *jpegQuality);
        out.u8(0x90).compactLength(uint32_t(jpeg.size())).append(jpeg);
        return;
    }
    WireWriter data;
    if (gradient) {
        out.u8(0x40).u8(2); // stream 0, explicit gradient filter
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                for (int shift = 16; shift >= 0; shift -= 8) {
                    auto c = [&](int dx, int dy) -> int {
                        const int px = x + dx, py = y + dy;
                        // Neighbours left of or above the rectangle count as zero, even where the
                        // picture has pixels there, because the prediction may not depend on other
                        // rectangles.
                        return px < r.x || py < r.y ? 0 : int(src.row(py)[px] >> shift & 0xFF);
                    };
                    // Left plus above minus upper left, clamped to a byte; the difference is then
                    // sent modulo 256. With neighbours 200, 100 and 20 the prediction is 280,
                    // clamped to 255, and an actual value of 250 is sent as 251.
                    const int predicted = std::clamp(c(-1, 0) + c(0, -1) - c(-1, -1), 0, 255);
                    data.u8(unsigned(c(0, 0) - predicted) & 0xFF);
                }
            }
        }
    } else {
        out.u8(0x00); // stream 0, copy filter
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                data.tpixel(src.row(y)[x]);
    }
    writeTightData(out, z.streams[0], data.bytes);
}

} // namespace rfbtest
