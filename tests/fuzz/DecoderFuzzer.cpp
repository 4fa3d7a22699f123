// Fuzzes the rectangle decoders. The input picks an encoding and a framebuffer size, then holds
// rectangle headers (x, y, w, h, one byte each, fitted into the framebuffer) each followed by
// whatever data that rectangle's decoder takes. Every input is decoded twice, once handed over whole
// and once in small chunks; the two runs must agree exactly (outcome and pixels), which catches
// decoders that lose their place when data arrives piecemeal. A third run, in the same chunks, keeps
// only the middle of the framebuffer, as a connection that keeps its region of interest does: within
// that it must draw what the whole run draws, unless a copy came from outside it.
//
// With the top bit of the chunk byte set, the bodies of Zlib, ZRLE and Tight rectangles are given
// uncompressed (a U16 length and that many bytes) and compressed here, so that mutations work on
// tiles, runs, palettes and filters rather than on deflate's bit stream.
#include "rfb/Decoder.h"
#include "rfb/KeptAreaDecoding.h"
#include "support/rfb/WireWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr std::array encodings {rfb::encoding::raw, rfb::encoding::copyRect, rfb::encoding::rre,
    rfb::encoding::hextile, rfb::encoding::zlib, rfb::encoding::tight, rfb::encoding::zrle};
constexpr int maxWidth = 160;
constexpr int maxHeight = 100;
constexpr size_t headerBytes = 4;

enum class Outcome { inputUsedUp, stalledInRectangle, protocolError };

struct Run {
    Outcome outcome = Outcome::inputUsedUp;
    size_t rectangles = 0;
    std::vector<uint32_t> pixels; // of the kept area
    bool missing = false; // pixels a copy could not take from what was kept
};

int fit(uint8_t b, int range)
{
    return b % (range + 1);
}

rfb::Rect fitRect(const uint8_t* header, int width, int height)
{
    rfb::Rect r;
    r.x = fit(header[0], width - 1);
    r.y = fit(header[1], height - 1);
    r.w = fit(header[2], width - r.x);
    r.h = fit(header[3], height - r.y);
    return r;
}

// Rewrites the uncompressed-body form into what a server sends. Stops copying structure at the
// first thing it cannot parse and passes the rest through unchanged.
std::vector<uint8_t> compressBodies(int32_t encoding, int width, int height, std::span<const uint8_t> in)
{
    using rfbtest::WireWriter;
    if (encoding != rfb::encoding::zlib && encoding != rfb::encoding::zrle
        && encoding != rfb::encoding::tight)
        return {in.begin(), in.end()};
    std::array<rfbtest::Deflater, 4> streams;
    WireWriter out;
    size_t pos = 0;
    auto copy = [&](size_t n) {
        n = std::min(n, in.size() - pos);
        out.append(in.subspan(pos, n));
        pos += n;
    };
    auto takeBody = [&]() -> std::span<const uint8_t> {
        if (in.size() - pos < 2)
            return {};
        const size_t n = std::min<size_t>(size_t(in[pos]) << 8 | in[pos + 1], in.size() - pos - 2);
        pos += 2;
        pos += n;
        return in.subspan(pos - n, n);
    };
    while (in.size() - pos >= headerBytes) {
        const rfb::Rect r = fitRect(in.data() + pos, width, height);
        copy(headerBytes);
        if (encoding != rfb::encoding::tight) {
            const auto z = streams[0].compress(takeBody());
            out.u32(uint32_t(z.size())).append(z);
            continue;
        }
        if (pos == in.size())
            break;
        const uint8_t control = in[pos];
        copy(1);
        for (int i = 0; i < 4; ++i)
            if (control & (1 << i))
                streams[i].reset();
        const int type = control >> 4;
        if (type == 8) {
            copy(3);
            continue;
        }
        if (type == 9) {
            const auto jpeg = takeBody();
            out.compactLength(uint32_t(jpeg.size())).append(jpeg);
            continue;
        }
        if (type > 9 || pos == in.size())
            break;
        int filter = 0;
        int paletteSize = 0;
        if (type & 4) {
            filter = in[pos];
            copy(1);
            if (filter == 1 && pos < in.size()) {
                paletteSize = in[pos] + 1;
                copy(1 + size_t(paletteSize) * 3);
            }
        }
        const uint64_t size = filter == 1 ? (paletteSize == 2 ? (uint64_t(r.w) + 7) / 8 : uint64_t(r.w)) * r.h
                                          : uint64_t(r.w) * r.h * 3;
        const auto body = takeBody();
        if (size < 12) {
            out.append(body);
            continue;
        }
        const auto z = streams[type & 3].compress(body);
        out.compactLength(uint32_t(std::min<size_t>(z.size(), 0x3FFFFF))).append(z);
    }
    copy(in.size() - pos);
    return out.bytes;
}

Run decodeAll(int32_t encoding, int width, int height, std::span<const uint8_t> wire, size_t chunk,
    const rfb::Rect& kept)
{
    Run run;
    rfb::PixelBuffer fb;
    fb.resize(width, height, kept);
    for (int y = kept.y; y < kept.y + kept.h; ++y)
        for (int x = kept.x; x < kept.x + kept.w; ++x)
            fb.row(y)[x] = 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030201);
    const auto decoder = rfb::makeDecoder(encoding);
    rfb::KeptAreaDecoding keeping;
    std::vector<uint8_t> pending;
    size_t next = 0;
    auto receive = [&] {
        const size_t n = std::min(chunk, wire.size() - next);
        pending.insert(pending.end(), wire.begin() + ptrdiff_t(next), wire.begin() + ptrdiff_t(next + n));
        next += n;
        return n > 0;
    };
    auto consume = [&](size_t n) { pending.erase(pending.begin(), pending.begin() + ptrdiff_t(n)); };
    try {
        for (;;) {
            while (pending.size() < headerBytes && receive()) { }
            if (pending.size() < headerBytes)
                break;
            const rfb::Rect rect = fitRect(pending.data(), width, height);
            consume(headerBytes);
            keeping.begin(*decoder, rect, fb);
            bool done = false;
            while (!done) {
                rfb::ByteReader in(pending);
                done = keeping.decode(in, fb);
                if (in.position() > pending.size())
                    std::abort();
                consume(in.position());
                if (!done && !receive()) {
                    run.outcome = Outcome::stalledInRectangle;
                    break;
                }
            }
            if (!done)
                break;
            ++run.rectangles;
        }
    } catch (const rfb::ProtocolError&) {
        run.outcome = Outcome::protocolError;
    }
    fb.settleAll(); // writes what large fills left unwritten
    run.pixels = fb.pixels();
    run.missing = !fb.takeMissing().isEmpty();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t encoding = encodings[data[0] % encodings.size()];
    const int width = 1 + data[1] % maxWidth;
    const int height = 1 + data[2] % maxHeight;
    const size_t chunk = 1 + data[3] % 64;
    const bool uncompressedBodies = data[3] & 0x80;
    const auto input = std::span(data + 4, size - 4);
    const std::vector<uint8_t> wire = uncompressedBodies ? compressBodies(encoding, width, height, input)
                                                         : std::vector<uint8_t>(input.begin(), input.end());

    const rfb::Rect all {0, 0, width, height};
    const Run whole = decodeAll(encoding, width, height, wire, wire.size(), all);
    const Run pieces = decodeAll(encoding, width, height, wire, chunk, all);
    if (whole.outcome != pieces.outcome || whole.rectangles != pieces.rectangles
        || whole.pixels != pieces.pixels)
        std::abort();
    const rfb::Rect middle {width / 4, height / 4, (width + 1) / 2, (height + 1) / 2};
    const Run kept = decodeAll(encoding, width, height, wire, chunk, middle);
    if (kept.outcome != whole.outcome || kept.rectangles != whole.rectangles)
        std::abort();
    // A rectangle left unfinished was drawn in part, which a scratch does not hand on.
    if (kept.missing || whole.outcome != Outcome::inputUsedUp)
        return 0;
    for (int y = 0; y < middle.h; ++y)
        for (int x = 0; x < middle.w; ++x)
            if (kept.pixels[size_t(y) * size_t(middle.w) + size_t(x)]
                != whole.pixels[size_t(middle.y + y) * size_t(width) + size_t(middle.x + x)])
                std::abort();
    return 0;
}
