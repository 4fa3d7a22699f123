// What handing pictures to a reader costs per update, the decoder having drawn the update's rectangles:
// a look at the decoder's own buffer between updates, against a copy of it taken after each update
// (what a reader that keeps pictures pays). Updates are a small rectangle or the whole framebuffer.
#include "rfb/PicturePublisher.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int width = 3840, height = 1080; // two 1080p monitors side by side

rfb::Rect damageOf(const benchmark::State& state)
{
    return state.range(0) ? rfb::Rect {0, 0, width, height} : rfb::Rect {100, 100, 64, 64};
}

// The decoder draws every pixel of the damage (without spending time on it here), then publishes.
void drawAndPublish(rfb::PicturePublisher& publisher, rfb::PixelBuffer& pixels, const rfb::Rect& damage)
{
    publisher.beginDrawing();
    pixels.markDrawn(damage);
    publisher.publish(pixels);
}

void BM_PublishAndLook(benchmark::State& state)
{
    rfb::PicturePublisher publisher(std::chrono::milliseconds(40));
    rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels);
    for (auto _ : state) {
        drawAndPublish(publisher, pixels, damageOf(state));
        publisher.read([](const rfb::Picture& picture) { benchmark::DoNotOptimize(picture.pixels.data()); });
    }
}

void BM_PublishAndCopy(benchmark::State& state)
{
    rfb::PicturePublisher publisher(std::chrono::milliseconds(40));
    rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels);
    for (auto _ : state) {
        drawAndPublish(publisher, pixels, damageOf(state));
        benchmark::DoNotOptimize(publisher.current());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK(BM_PublishAndLook)->Arg(0)->Arg(1)->ArgName("whole");
BENCHMARK(BM_PublishAndCopy)->Arg(0)->Arg(1)->ArgName("whole");

} // namespace

BENCHMARK_MAIN();
