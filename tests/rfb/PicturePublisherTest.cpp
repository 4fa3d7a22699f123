// Pictures handed to other threads never change under their readers, and stay complete.
#include "rfb/PicturePublisher.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace rfb;

namespace {

TEST(PicturePublisher, aHeldPictureIsNeverWrittenAgain)
{
    PicturePublisher publisher;
    PixelBuffer pixels(8, 4);
    EXPECT_EQ(publisher.current(), nullptr);
    publisher.publish(pixels, {});
    auto black = publisher.current();
    pixels.fill({ 2, 1, 3, 2 }, 0xFF112233u);
    publisher.publish(pixels, { 2, 1, 3, 2 });
    const auto changed = publisher.current();
    EXPECT_EQ(black->pixels, std::vector<uint32_t>(32, 0xFF000000u));
    EXPECT_EQ(changed->pixels, pixels.pixels());

    // With nobody holding the oldest copy any more, it is brought up to date, missed updates included.
    const auto* reused = black.get();
    black.reset();
    pixels.fill({ 0, 0, 1, 1 }, 0xFFFFFFFFu);
    publisher.publish(pixels, { 0, 0, 1, 1 });
    const auto latest = publisher.current();
    EXPECT_EQ(latest.get(), reused);
    EXPECT_EQ(latest->pixels, pixels.pixels());
    EXPECT_NE(changed->pixels, pixels.pixels());

    pixels.resize(3, 3);
    publisher.publish(pixels, {});
    EXPECT_EQ(publisher.current()->width, 3);
    EXPECT_EQ(publisher.current()->pixels.size(), 9u);
}

TEST(PicturePublisher, readersOnOtherThreadsSeeOnlyWholeFrames)
{
    // Each frame paints the whole buffer one value, in two halves published as one update; a reader
    // must never see two values in one picture.
    PicturePublisher publisher;
    PixelBuffer pixels(64, 64);
    publisher.publish(pixels, {});
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const auto picture = publisher.current();
                const uint32_t first = picture->pixels.front();
                for (uint32_t p : picture->pixels)
                    if (p != first)
                        ++torn;
            }
        });
    }
    for (uint32_t frame = 1; frame < 2000; ++frame) {
        pixels.fill({ 0, 0, 64, 32 }, frame);
        pixels.fill({ 0, 32, 64, 32 }, frame);
        publisher.publish(pixels, { 0, 0, 64, 64 });
    }
    done = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
