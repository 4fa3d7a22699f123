// Decode throughput per encoding, in bytes of framebuffer drawn per second, for one 1920×1080
// desktop-like frame sent as 256×256 rectangles, against a memcpy of the same framebuffer bytes (the
// ceiling). Each iteration decodes the whole frame with a fresh decoder, as its zlib streams require.
#include "rfb/Decoder.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/Encoders.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>

using namespace rfbtest;
using rfb::Rect;

namespace {

// Width and height also decide how frameRects() tiles the frame, so changing either changes the
// share of clipped edge rectangles.
constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
// The cast comes first so that the whole product is computed in 64 bits: 1920 × 1080 × 4 =
// 8,294,400 bytes a frame.
constexpr int64_t frameBytes = int64_t(frameWidth) * frameHeight * 4;

const rfb::PixelBuffer& desktop()
{
    // Built on the first call and shared by the benchmarks after that, so the image is generated
    // once.
    static const rfb::PixelBuffer image = makeDesktopImage(frameWidth, frameHeight);
    return image;
}

// Tiles the frame row by row, clipping the last column and row. 1920 = 7 × 256 + 128 gives eight
// columns, the last 128 wide; 1080 = 4 × 256 + 56 gives five rows, the last 56 high: 40
// rectangles.
std::vector<Rect> frameRects()
{
    std::vector<Rect> rects;
    for (int y = 0; y < frameHeight; y += 256)
        for (int x = 0; x < frameWidth; x += 256)
            rects.push_back({x, y, std::min(256, frameWidth - x), std::min(256, frameHeight - y)});
    return rects;
}

// The encoded data in wire lies back to back in the order of rects. decodeFrame() takes each
// position and size from rects, so the two must stay in step.
struct EncodedFrame {
    std::vector<Rect> rects;
    std::vector<uint8_t> wire;
};

using RectEncoder = std::function<void(WireWriter&, const Rect&)>;

// Runs the encoder over the rectangles in decoding order. That order matters to encoders that
// capture a compressor, whose state carries over from one rectangle to the next.
EncodedFrame encodeFrame(const RectEncoder& encode)
{
    EncodedFrame frame {frameRects(), {}};
    WireWriter wire;
    for (const Rect& r : frame.rects)
        encode(wire, r);
    frame.wire = std::move(wire.bytes);
    return frame;
}

void decodeFrame(benchmark::State& state, int32_t encoding, const EncodedFrame& frame)
{
    // Set up before the loop, so it is not timed. Iterations draw over the same buffer without
    // resetting it.
    rfb::PixelBuffer fb = desktop();
    for (auto _ : state) {
        const auto decoder = rfb::makeDecoder(encoding);
        // The reader starts again at the first byte in each iteration, matching the fresh decoder.
        rfb::ByteReader in(frame.wire);
        for (const Rect& r : frame.rects) {
            decoder->begin(r);
            // The whole frame is already in memory, so a false result here is an error rather than
            // a reason to wait for more.
            if (!decoder->decode(in, fb)) {
                state.SkipWithError("the decoder wanted more data than the frame holds");
                return;
            }
        }
        // These two calls keep the compiler from dropping the pixel writes, which nothing else
        // reads.
        benchmark::DoNotOptimize(fb.row(0));
        benchmark::ClobberMemory();
    }
    // Summed from the rectangles because a frame need not cover the screen: BM_CopyRect draws 1920
    // × 1060 × 4 = 8,140,800 bytes, less than frameBytes.
    int64_t drawn = 0;
    for (const Rect& r : frame.rects)
        drawn += int64_t(r.w) * r.h * 4;
    state.SetBytesProcessed(state.iterations() * drawn);
    // The encoded size of one frame, not multiplied by iterations, to set beside the throughput.
    state.counters["wire_bytes"] = double(frame.wire.size());
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& source = desktop().pixels();
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes);
}

void BM_Raw(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the encoding is done once.
    static const auto frame = encodeFrame([](WireWriter& w, const Rect& r) { encodeRaw(w, desktop(), r); });
    decodeFrame(state, rfb::encoding::raw, frame);
}

// A scroll: everything but the top 20 rows moves up.
void BM_CopyRect(benchmark::State& state)
{
    EncodedFrame frame {{{0, 0, frameWidth, frameHeight - 20}}, {}};
    // The payload is only the source corner, x 0 and y 20, so row 20 lands on row 0.
    frame.wire = WireWriter {}.u16(0).u16(20).bytes;
    decodeFrame(state, rfb::encoding::copyRect, frame);
}

void BM_Hextile(benchmark::State& state)
{
    static const auto frame
        = encodeFrame([](WireWriter& w, const Rect& r) { encodeHextile(w, desktop(), r); });
    decodeFrame(state, rfb::encoding::hextile, frame);
}

void BM_Zlib(benchmark::State& state)
{
    static const auto frame = [] {
        // One compressor serves all the rectangles, so later ones can depend on earlier ones and
        // only decode in sequence.
        Deflater deflater;
        return encodeFrame([&](WireWriter& w, const Rect& r) { encodeZlib(w, deflater, desktop(), r); });
    }();
    decodeFrame(state, rfb::encoding::zlib, frame);
}

void BM_Zrle(benchmark::State& state)
{
    static const auto frame = [] {
        Deflater deflater;
        return encodeFrame([&](WireWriter& w, const Rect& r) { encodeZrle(w, deflater, desktop(), r); });
    }();
    decodeFrame(state, rfb::encoding::zrle, frame);
}

void BM_TightLossless(benchmark::State& state)
{
    static const auto frame = [] {
        TightStreams streams;
        return encodeFrame([&](WireWriter& w, const Rect& r) { encodeTight(w, streams, desktop(), r); });
    }();
    decodeFrame(state, rfb::encoding::tight, frame);
}

void BM_TightGradient(benchmark::State& state)
{
    static const auto frame = [] {
        TightStreams streams;
        return encodeFrame(
            [&](WireWriter& w, const Rect& r) { encodeTight(w, streams, desktop(), r, std::nullopt, true); });
    }();
    decodeFrame(state, rfb::encoding::tight, frame);
}

// Two colours, as text or thin lines give: Tight's one-bit-a-pixel palette rows.
void BM_TightTwoColour(benchmark::State& state)
{
    static const rfb::PixelBuffer lines = [] {
        rfb::PixelBuffer image(frameWidth, frameHeight);
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
                image.row(y)[x] = (x + y / 64) % 8 == 0 ? 0xFFF0F0F0u : 0xFF203040u;
        return image;
    }();
    static const auto frame = [] {
        TightStreams streams;
        return encodeFrame([&](WireWriter& w, const Rect& r) { encodeTight(w, streams, lines, r); });
    }();
    decodeFrame(state, rfb::encoding::tight, frame);
}

void BM_TightJpeg(benchmark::State& state)
{
    static const auto frame = [] {
        TightStreams streams;
        return encodeFrame([&](WireWriter& w, const Rect& r) { encodeTight(w, streams, desktop(), r, 80); });
    }();
    decodeFrame(state, rfb::encoding::tight, frame);
}

} // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Raw);
BENCHMARK(BM_CopyRect);
BENCHMARK(BM_Hextile);
BENCHMARK(BM_Zlib);
BENCHMARK(BM_Zrle);
BENCHMARK(BM_TightLossless);
BENCHMARK(BM_TightGradient);
BENCHMARK(BM_TightTwoColour);
BENCHMARK(BM_TightJpeg);
BENCHMARK_MAIN();
