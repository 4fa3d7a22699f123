// Fuzzes the rectangle decoders. The input picks an encoding and a framebuffer size, then holds
// rectangle headers (x, y, w, h, one byte each, fitted into the framebuffer) each followed by
// whatever data that rectangle's decoder takes. Every input is decoded twice, once handed over whole
// and once in small chunks; the two runs must agree exactly (outcome and pixels), which catches
// decoders that lose their place when data arrives piecemeal.
#include "rfb/Decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr std::array encodings { rfb::encoding::raw,     rfb::encoding::copyRect, rfb::encoding::rre,
                                 rfb::encoding::hextile, rfb::encoding::zlib,     rfb::encoding::tight,
                                 rfb::encoding::zrle };
constexpr int maxWidth = 160;
constexpr int maxHeight = 100;
constexpr size_t headerBytes = 4;

enum class Outcome { inputUsedUp, stalledInRectangle, protocolError };

struct Run {
    Outcome outcome = Outcome::inputUsedUp;
    size_t rectangles = 0;
    std::vector<uint32_t> pixels;
};

int fit(uint8_t b, int range) { return b % (range + 1); }

Run decodeAll(int32_t encoding, int width, int height, std::span<const uint8_t> wire, size_t chunk)
{
    Run run;
    rfb::PixelBuffer fb(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fb.row(y)[x] = 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030201);
    const auto decoder = rfb::makeDecoder(encoding);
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
            rfb::Rect rect;
            rect.x = fit(pending[0], width - 1);
            rect.y = fit(pending[1], height - 1);
            rect.w = fit(pending[2], width - rect.x);
            rect.h = fit(pending[3], height - rect.y);
            consume(headerBytes);
            decoder->begin(rect);
            bool done = false;
            while (!done) {
                rfb::ByteReader in(pending);
                done = decoder->decode(in, fb);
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
    run.pixels = fb.pixels();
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
    const auto wire = std::span(data + 4, size - 4);

    const Run whole = decodeAll(encoding, width, height, wire, wire.size());
    const Run pieces = decodeAll(encoding, width, height, wire, chunk);
    if (whole.outcome != pieces.outcome || whole.rectangles != pieces.rectangles || whole.pixels != pieces.pixels)
        std::abort();
    return 0;
}
