// What publishing a picture after an update costs: the publisher's in-place and alternating-slot
// paths against a whole copy per update (the simple alternative), for a small and a full update.
#include "rfb/PicturePublisher.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int width = 3840, height = 1080; // two 1080p monitors side by side

rfb::Rect damageOf(const benchmark::State& state)
{
    return state.range(0) ? rfb::Rect { 0, 0, width, height } : rfb::Rect { 100, 100, 64, 64 };
}

void BM_PublishNobodyHolds(benchmark::State& state)
{
    rfb::PicturePublisher publisher;
    const rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels, {});
    for (auto _ : state)
        publisher.publish(pixels, damageOf(state));
    state.SetBytesProcessed(int64_t(state.iterations()) * damageOf(state).w * damageOf(state).h * 4);
}

void BM_PublishViewerHoldsLatest(benchmark::State& state)
{
    // The viewer keeps the picture it drew last until it takes the next one.
    rfb::PicturePublisher publisher;
    const rfb::PixelBuffer pixels(width, height);
    publisher.publish(pixels, {});
    auto held = publisher.current();
    for (auto _ : state) {
        publisher.publish(pixels, damageOf(state));
        held = publisher.current();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * damageOf(state).w * damageOf(state).h * 4);
}

void BM_CopyWholePicturePerUpdate(benchmark::State& state)
{
    const rfb::PixelBuffer pixels(width, height);
    for (auto _ : state) {
        auto picture = std::make_shared<rfb::Picture>(rfb::Picture { width, height, pixels.pixels() });
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK(BM_PublishNobodyHolds)->Arg(0)->Arg(1)->ArgName("fullUpdate");
BENCHMARK(BM_PublishViewerHoldsLatest)->Arg(0)->Arg(1)->ArgName("fullUpdate");
BENCHMARK(BM_CopyWholePicturePerUpdate);

} // namespace

BENCHMARK_MAIN();
