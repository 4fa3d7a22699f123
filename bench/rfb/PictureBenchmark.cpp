// What publishing a picture after an update costs, the decoder having drawn the update's rectangles,
// against a whole copy per update (the simple alternative). Updates are a small rectangle, the whole
// framebuffer, or one monitor then the other (so what the decoder owes is not drawn over by the next).
#include "rfb/PicturePublisher.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int width = 3840, height = 1080; // two 1080p monitors side by side

enum Shape { small, whole, alternatingMonitors };

rfb::Rect damageOf(const benchmark::State& state, int64_t update)
{
    switch (state.range(0)) {
    case small:
        return {100, 100, 64, 64};
    case whole:
        return {0, 0, width, height};
    default:
        return {update % 2 ? width / 2 : 0, 0, width / 2, height};
    }
}

// The decoder drew every pixel of the damage (without spending time on it here), then publishes.
void drawAndPublish(rfb::PicturePublisher& publisher, rfb::PixelBuffer& pixels, const rfb::Rect& damage)
{
    pixels.markDrawn(damage);
    publisher.publish(pixels);
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * damageOf(state, 0).area() * 4);
}

void BM_PublishNobodyHolds(benchmark::State& state)
{
    rfb::PicturePublisher publisher;
    rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels);
    int64_t update = 0;
    for (auto _ : state)
        drawAndPublish(publisher, pixels, damageOf(state, update++));
    setBytes(state);
}

void BM_PublishViewerHoldsLatest(benchmark::State& state)
{
    // The viewer keeps the picture it drew last until it takes the next one.
    rfb::PicturePublisher publisher;
    rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels);
    auto held = publisher.current();
    int64_t update = 0;
    for (auto _ : state) {
        drawAndPublish(publisher, pixels, damageOf(state, update++));
        held.reset();
        held = publisher.current();
    }
    setBytes(state);
}

void BM_CopyWholePicturePerUpdate(benchmark::State& state)
{
    const rfb::PixelBuffer pixels(width, height);
    for (auto _ : state) {
        auto picture = std::make_shared<rfb::Picture>(rfb::Picture {0, 0, width, height, pixels.pixels()});
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK(BM_PublishNobodyHolds)->Arg(small)->Arg(whole)->Arg(alternatingMonitors)->ArgName("shape");
BENCHMARK(BM_PublishViewerHoldsLatest)->Arg(small)->Arg(whole)->Arg(alternatingMonitors)->ArgName("shape");
BENCHMARK(BM_CopyWholePicturePerUpdate);

} // namespace

BENCHMARK_MAIN();
