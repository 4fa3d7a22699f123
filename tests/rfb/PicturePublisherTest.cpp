// Pictures handed to other threads never change under their readers and always show whole updates,
// while the decoder trades storage with them instead of copying and owes what changed since.
#include "rfb/PicturePublisher.h"

#include "ProtocolHarness.h"
#include "rfb/Decoder.h"
#include "support/rfb/PublishPoints.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <optional>
#include <random>
#include <set>
#include <thread>

using namespace rfb;
using rfbtest::Bytes;
using rfbtest::Wire;

namespace {

uint32_t patternPixel(uint32_t seed, int x, int y)
{
    return 0xFF000000u | ((seed * 2654435761u + uint32_t(y) * 977u + uint32_t(x) * 131u) & 0xFFFFFFu);
}

// The decoder's buffer, drawn and published as the update reader and the connection thread do, next to
// a reference buffer that is never published, so it changes only by plain writes.
struct TradedBuffer {
    TradedBuffer(int width, int height)
        : pixels(width, height)
        , reference(width, height)
    {
        publisher.publish(pixels);
    }

    void draw(const Rect& r, uint32_t seed)
    {
        for (PixelBuffer* buffer : {&pixels, &reference})
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    buffer->row(y)[x] = patternPixel(seed, x, y);
        pixels.markDrawn(r);
    }
    // Through the CopyRect decoder itself, which must read the newest pixels.
    void copy(const Rect& to, int fromX, int fromY)
    {
        const Bytes source = Wire().u16(uint16_t(fromX)).u16(uint16_t(fromY)).bytes;
        for (PixelBuffer* buffer : {&pixels, &reference}) {
            const auto decoder = makeDecoder(encoding::copyRect);
            ByteReader in(source);
            decoder->begin(to);
            ASSERT_TRUE(decoder->decode(in, *buffer));
        }
        pixels.markDrawn(to);
    }
    void publish() { publisher.publish(pixels); }
    void expectPublishedIsReference() const
    {
        const auto picture = publisher.current();
        ASSERT_EQ(picture->width, reference.width());
        ASSERT_EQ(picture->height, reference.height());
        EXPECT_TRUE(picture->pixels == reference.pixels());
    }

    PicturePublisher publisher;
    PixelBuffer pixels;
    PixelBuffer reference;
};

TEST(PicturePublisher, updatesRedrawingTheSameMonitorCopyNothing)
{
    // Two 8×8 monitors side by side; every update redraws one of them. A viewer of the right one also
    // gets the origin's pixel, which must not make the left monitor count as changed.
    struct Case {
        const char* name;
        std::vector<Rect> drawn;
    };
    const Case cases[] = {
        {"the left monitor", {{0, 0, 8, 8}}},
        {"the right monitor and the origin's pixel", {{0, 0, 1, 1}, {8, 0, 4, 8}, {12, 0, 4, 8}}},
    };
    for (const Case& c : cases)
        for (const bool viewerHolds : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (viewerHolds ? ", the viewer holds the newest picture" : ""));
            TradedBuffer t(16, 8);
            std::shared_ptr<const Picture> held;
            for (uint32_t update = 0; update < 8; ++update) {
                for (const Rect& r : c.drawn)
                    t.draw(r, update);
                // Past the first updates, which bring new storage (stale everywhere), storage comes
                // back stale only where the next update redraws.
                if (update >= 3) {
                    EXPECT_TRUE(t.pixels.owed().isEmpty()) << "update " << update;
                }
                t.publish();
                t.expectPublishedIsReference();
                held.reset();
                if (viewerHolds)
                    held = t.publisher.current();
            }
        }
}

TEST(PicturePublisher, aCopyReadsTheNewestPixelsEvenWhereTheyAreOwed)
{
    // Right after a publish the decoder's storage is an older picture's, stale where the update drew.
    struct Case {
        const char* name;
        Rect drawn, to;
        int fromX, fromY;
    };
    const Case cases[] = {
        {"from the drawn area elsewhere", {2, 2, 6, 4}, {10, 3, 6, 4}, 2, 2},
        {"scrolling the drawn area up", {0, 2, 16, 6}, {0, 0, 16, 6}, 0, 2},
        {"from half drawn, half not", {0, 0, 4, 8}, {8, 0, 8, 8}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TradedBuffer t(16, 8);
        t.draw({0, 0, 16, 8}, 1);
        t.publish();
        t.draw(c.drawn, 2);
        t.publish();
        t.copy(c.to, c.fromX, c.fromY);
        t.publish();
        t.expectPublishedIsReference();
    }
}

TEST(PicturePublisher, aResizeForgetsWhatIsOwedAndChangesEveryPixel)
{
    for (const auto& [width, height] : {std::pair {16, 8}, {8, 8}, {20, 10}}) {
        SCOPED_TRACE(std::to_string(width) + "×" + std::to_string(height));
        TradedBuffer t(16, 8);
        t.draw({0, 0, 16, 8}, 1);
        t.publish();
        t.draw({3, 3, 4, 4}, 2);
        t.publish();
        ASSERT_FALSE(t.pixels.owed().isEmpty());
        t.pixels.resize(width, height);
        t.reference.resize(width, height);
        EXPECT_TRUE(t.pixels.owed().isEmpty());
        t.publish();
        t.expectPublishedIsReference();
        // The storage that came back held pictures from before the resize, even at the same size.
        for (uint32_t update = 3; update < 6; ++update) {
            t.draw({1, 1, 2, 2}, update);
            t.publish();
            t.expectPublishedIsReference();
        }
    }
}

TEST(PicturePublisher, aReaderBehindLearnsWhereThePicturesDifferUntilItFallsTooFarBack)
{
    TradedBuffer t(64, 32);
    const uint64_t first = t.publisher.current()->serial;
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(t.publisher.changesBetween(first, first), std::vector<Rect>());
    t.draw({2, 2, 4, 4}, 1);
    t.publish();
    t.draw({40, 20, 8, 8}, 2);
    t.publish();
    const uint64_t third = t.publisher.current()->serial;
    EXPECT_EQ(t.publisher.changesBetween(first + 1, third), (std::vector<Rect> {{40, 20, 8, 8}}));
    EXPECT_EQ(t.publisher.changesBetween(first, third), (std::vector<Rect> {{2, 2, 4, 4}, {40, 20, 8, 8}}));
    // A resize changes every pixel, whatever the size.
    t.pixels.resize(64, 32);
    t.publish();
    EXPECT_EQ(t.publisher.changesBetween(third, third + 1), (std::vector<Rect> {{0, 0, 64, 32}}));
    EXPECT_EQ(t.publisher.changesBetween(third + 1, third + 2), std::nullopt) << "not published yet";
    for (int update = 0; update < 40; ++update) {
        t.draw({1, 1, 1, 1}, uint32_t(update));
        t.publish();
    }
    EXPECT_EQ(t.publisher.changesBetween(first, t.publisher.current()->serial), std::nullopt);
    const uint64_t newest = t.publisher.current()->serial;
    EXPECT_EQ(t.publisher.changesBetween(newest - 3, newest), (std::vector<Rect> {{1, 1, 1, 1}}));
}

TEST(PicturePublisher, aSmallerFramebufferKeepsNoStorageOfTheLargerOne)
{
    // A monitor that goes away shrinks the framebuffer: neither the decoder's buffer nor the picture
    // may go on holding the larger size's memory.
    TradedBuffer t(32, 8);
    t.draw({0, 0, 32, 8}, 1);
    t.publish();
    t.pixels.resize(16, 8);
    t.reference.resize(16, 8);
    for (uint32_t update = 2; update < 5; ++update) {
        t.publish();
        t.expectPublishedIsReference();
        EXPECT_EQ(t.pixels.pixels().capacity(), 16u * 8) << "update " << update;
        EXPECT_EQ(t.publisher.current()->pixels.capacity(), 16u * 8) << "update " << update;
        t.draw({2, 2, 4, 4}, update);
    }
}

TEST(PicturePublisher, owingTooManyPiecesSettlesAllButWhatWasJustDrawn)
{
    TradedBuffer t(32, 16);
    t.draw({0, 0, 32, 16}, 1);
    t.publish();
    t.draw({0, 0, 32, 16}, 2);
    t.publish(); // the storage that came back owes everything
    for (int i = 0; i < 40 && !t.pixels.owed().isEmpty(); ++i)
        t.draw({1 + i * 5 % 30, 1 + i * 3 % 14, 1, 1}, 100 + uint32_t(i));
    EXPECT_TRUE(t.pixels.owed().isEmpty()) << "pinholes never fragmented what is owed past the cap";
    t.publish();
    t.expectPublishedIsReference();
}

TEST(PicturePublisher, readersOnOtherThreadsSeeExactlyTheirFrameForAsLongAsTheyHoldIt)
{
    // Each frame draws a random part and writes its number into pixel 0, so a reader can look up what
    // its picture must show; readers keep a few pictures while taking newer ones.
    constexpr int size = 48;
    constexpr uint32_t frames = 1500;
    TradedBuffer t(size, size);
    std::vector<std::vector<uint32_t>> expected(frames);
    expected[0] = t.reference.pixels();
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0;
    const auto check = [&](const Picture& p) {
        if (p.pixels != expected[p.pixels[0] & 0xFFFFFFu])
            ++wrong;
    };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            std::vector<std::shared_ptr<const Picture>> held(size_t(2 + r));
            for (size_t turn = 0; !done; ++turn) {
                auto& slot = held[turn % held.size()];
                if (slot)
                    check(*slot); // it must not have changed while held
                slot = t.publisher.current();
                check(*slot);
            }
        });
    }
    std::mt19937 random(3);
    for (uint32_t frame = 1; frame < frames; ++frame) {
        const int x = int(random() % size), y = int(random() % size);
        t.draw({x, y, int(random() % uint32_t(size - x)) + 1, int(random() % uint32_t(size - y)) + 1}, frame);
        t.pixels.row(0)[0] = t.reference.row(0)[0] = 0xFF000000u | frame;
        t.pixels.markDrawn({0, 0, 1, 1});
        expected[frame] = t.reference.pixels();
        t.publish();
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST(PicturePublisher, readersThatOnlyLookAreWaitedForRatherThanGivenPicturesOfTheirOwn)
{
    // As the previous test, but the readers only look: each look must see one whole frame, unchanged
    // until it ends, never older than the one before; and however the looks and publishes interleave,
    // the publisher keeps a single picture, traded back and forth with the decoder's storage.
    constexpr int size = 48;
    constexpr uint32_t frames = 1500;
    TradedBuffer t(size, size);
    std::vector<std::vector<uint32_t>> expected(frames);
    expected[0] = t.reference.pixels();
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0, backwards = 0;
    std::vector<std::set<const uint32_t*>> storages(3);
    std::vector<std::thread> readers;
    for (auto& seen : storages) {
        readers.emplace_back([&] {
            uint32_t newest = 0;
            while (!done) {
                t.publisher.read([&](const Picture& p) {
                    const uint32_t frame = p.pixels[0] & 0xFFFFFFu;
                    if (p.pixels != expected[frame])
                        ++wrong;
                    if (frame < newest)
                        ++backwards;
                    newest = frame;
                    seen.insert(p.pixels.data());
                    std::this_thread::yield(); // a publish may come meanwhile
                    if (p.pixels != expected[frame])
                        ++wrong;
                });
            }
        });
    }
    std::mt19937 random(5);
    size_t mostPictures = 0;
    for (uint32_t frame = 1; frame < frames; ++frame) {
        const int x = int(random() % size), y = int(random() % size);
        t.draw({x, y, int(random() % uint32_t(size - x)) + 1, int(random() % uint32_t(size - y)) + 1}, frame);
        t.pixels.row(0)[0] = t.reference.row(0)[0] = 0xFF000000u | frame;
        t.pixels.markDrawn({0, 0, 1, 1});
        expected[frame] = t.reference.pixels();
        t.publish();
        mostPictures = std::max(mostPictures, t.publisher.pictureCount());
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(mostPictures, 1u);
    std::set<const uint32_t*> all;
    for (const auto& seen : storages)
        all.insert(seen.begin(), seen.end());
    EXPECT_LE(all.size(), 2u) << "the picture's storage and the decoder's, and no other";
}

TEST(PicturePublisher, sparePicturesAreGivenBackOnceReadersLetGoOfTheirs)
{
    TradedBuffer t(16, 8);
    std::vector<std::shared_ptr<const Picture>> held;
    for (uint32_t update = 1; update <= 2; ++update) {
        held.push_back(t.publisher.current());
        t.draw({0, 0, 16, 8}, update);
        t.publish();
        t.expectPublishedIsReference();
    }
    EXPECT_EQ(t.publisher.pictureCount(), 3u);
    held.erase(held.begin());
    t.draw({2, 2, 4, 4}, 3);
    t.publish();
    EXPECT_EQ(t.publisher.pictureCount(), 3u) << "a spare is kept while a reader holds a picture";
    held.clear();
    for (uint32_t update = 4; update <= 6; ++update) {
        t.draw({2, 2, 4, 4}, update);
        t.publish();
        t.expectPublishedIsReference();
        EXPECT_EQ(t.publisher.pictureCount(), 1u) << "update " << update;
    }
}

// --- the protocol core fed a random session, publishing as the connection thread does ---

struct ModelFramebuffer {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    void resize(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h), 0xFF000000u);
    }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Writes random updates to the wire and applies them to the model by plain copying.
class RandomServer {
public:
    explicit RandomServer(uint32_t seed, ModelFramebuffer& model)
        : m_random(seed)
        , m_model(model)
    { }

    Bytes update()
    {
        const int count = 1 + int(m_random() % 4);
        Wire wire;
        wire.updateHeader(uint16_t(count));
        for (int i = 0; i < count; ++i) {
            const uint32_t kind = m_random() % 23;
            if (kind < 7)
                raw(wire, randomRect());
            else if (kind < 11)
                raw(wire, {0, 0, m_model.width / 2, m_model.height}); // the left monitor
            else if (kind < 12)
                raw(wire, {0, 0, m_model.width, m_model.height});
            else if (kind < 17)
                copy(wire);
            else if (kind < 18)
                raw(wire, {int(m_random() % 10), 3, 0, 5}); // draws nothing
            else if (kind < 20)
                resize(wire);
            else
                fills(wire, randomRect());
        }
        return wire.bytes;
    }

private:
    int below(int n) { return int(m_random() % uint32_t(n)); }
    Rect randomRect()
    {
        const int x = below(m_model.width), y = below(m_model.height);
        return {x, y, 1 + below(m_model.width - x), 1 + below(m_model.height - y)};
    }
    void raw(Wire& wire, const Rect& r)
    {
        wire.rect(uint16_t(r.x), uint16_t(r.y), uint16_t(r.w), uint16_t(r.h), encoding::raw);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t rgb = m_random() & 0xFFFFFFu;
                wire.u8(uint8_t(rgb)).u8(uint8_t(rgb >> 8)).u8(uint8_t(rgb >> 16)).u8(0);
                m_model.at(x, y) = 0xFF000000u | rgb;
            }
    }
    // A background and up to three parts of it, some large enough to be remembered as solid.
    void fills(Wire& wire, const Rect& r)
    {
        const int parts = below(4);
        wire.rect(uint16_t(r.x), uint16_t(r.y), uint16_t(r.w), uint16_t(r.h), encoding::rre);
        wire.u32(uint32_t(parts));
        const auto fill = [&](const Rect& part) {
            const uint32_t rgb = m_random() & 0xFFFFFFu;
            wire.u8(uint8_t(rgb)).u8(uint8_t(rgb >> 8)).u8(uint8_t(rgb >> 16)).u8(0);
            for (int y = part.y; y < part.y + part.h; ++y)
                for (int x = part.x; x < part.x + part.w; ++x)
                    m_model.at(x, y) = 0xFF000000u | rgb;
        };
        fill(r);
        for (int i = 0; i < parts; ++i) {
            const int x = below(r.w), y = below(r.h);
            const Rect part {r.x + x, r.y + y, 1 + below(r.w - x), 1 + below(r.h - y)};
            fill(part);
            wire.u16(uint16_t(x)).u16(uint16_t(y)).u16(uint16_t(part.w)).u16(uint16_t(part.h));
        }
    }
    void copy(Wire& wire)
    {
        const Rect to = randomRect();
        const int fromX = below(m_model.width - to.w + 1), fromY = below(m_model.height - to.h + 1);
        wire.rect(uint16_t(to.x), uint16_t(to.y), uint16_t(to.w), uint16_t(to.h), encoding::copyRect);
        wire.u16(uint16_t(fromX)).u16(uint16_t(fromY));
        const ModelFramebuffer before = m_model;
        for (int y = 0; y < to.h; ++y)
            for (int x = 0; x < to.w; ++x)
                m_model.at(to.x + x, to.y + y)
                    = before.pixels[size_t(fromY + y) * size_t(before.width) + size_t(fromX + x)];
    }
    void resize(Wire& wire)
    {
        static constexpr std::pair<int, int> sizes[] = {{40, 24}, {32, 24}, {40, 30}, {24, 16}};
        const auto [w, h] = sizes[m_random() % std::size(sizes)];
        wire.rect(0, 0, uint16_t(w), uint16_t(h), encoding::desktopSize);
        m_model.resize(w, h);
    }

    std::mt19937 m_random;
    ModelFramebuffer& m_model;
};

class PublishingClient {
public:
    // Feeds `bytes` in pieces of `chunk` and publishes after each event that asks for it; calls
    // `published` with the event after each publish.
    template <class Published> void receive(const Bytes& bytes, size_t chunk, Published&& published)
    {
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            m_pending.insert(m_pending.end(), bytes.begin() + ptrdiff_t(at),
                bytes.begin() + ptrdiff_t(std::min(bytes.size(), at + chunk)));
            while (true) {
                const size_t used = m_protocol.feed(m_pending);
                m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(used));
                m_protocol.takeOutput();
                for (const auto& e : m_protocol.takeEvents()) {
                    if (rfbtest::publishesAfter(e)) {
                        m_publisher.publish(m_protocol.pixelsToPublish());
                        published(e);
                    }
                }
                if (used == 0 || m_pending.empty())
                    break;
            }
        }
    }
    const PicturePublisher& publisher() const { return m_publisher; }
    bool failed() const { return m_protocol.hasFailed(); }
    // Drawn pixels outside it are left out of the damage.
    void setRegionOfInterest(const Rect& r) { m_protocol.setRegionOfInterest(r); }

private:
    ClientProtocol m_protocol {ClientProtocol::Options {}};
    PicturePublisher m_publisher;
    Bytes m_pending;
};

TEST(PicturePublisher, everyPictureOfARandomSessionIsTheFramebufferAndHeldOnesNeverChange)
{
    // Even seeds pin the viewer to the right monitor, while the server goes on drawing everywhere.
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelFramebuffer model;
        model.resize(40, 24);
        RandomServer server(seed, model);
        PublishingClient client;
        std::mt19937 random(seed);
        struct Held {
            std::shared_ptr<const Picture> picture;
            std::vector<uint32_t> pixels; // as it was when taken
            int releaseAfter;
        };
        std::vector<Held> held;
        size_t solidsSeen = 0;
        client.receive(rfbtest::handshakeTo(40, 24), rfbtest::wholeStream, [](const ProtocolEvent&) {});
        if (seed % 2 == 0)
            client.setRegionOfInterest({20, 0, 20, 24});
        for (int update = 0; update < 600; ++update) {
            const size_t chunk = random() % 2 ? rfbtest::wholeStream : 1 + random() % 256;
            const Bytes bytes = server.update();
            client.receive(bytes, chunk, [&](const ProtocolEvent& e) {
                const auto picture = client.publisher().current();
                if (std::holds_alternative<event::LayoutChanged>(e)) { // the new size, black until drawn
                    const auto& layout = std::get<event::LayoutChanged>(e);
                    ASSERT_EQ(picture->width, layout.width);
                    EXPECT_TRUE(
                        picture->pixels == std::vector<uint32_t>(picture->pixels.size(), 0xFF000000u));
                    return;
                }
                ASSERT_EQ(picture->width, model.width) << "update " << update;
                ASSERT_EQ(picture->height, model.height);
                ASSERT_TRUE(picture->pixels == model.pixels) << "update " << update;
                solidsSeen += picture->solids.size();
                for (const SolidRect& solid : picture->solids)
                    for (int y = solid.rect.y; y < solid.rect.y + solid.rect.h; ++y)
                        for (int x = solid.rect.x; x < solid.rect.x + solid.rect.w; ++x)
                            ASSERT_EQ(model.at(x, y), solid.pixel) << "a stale solid at " << x << "," << y;
                if (random() % 3 == 0 && held.size() < 5)
                    held.push_back({picture, model.pixels, update + 1 + int(random() % 8)});
            });
            ASSERT_FALSE(client.failed());
            for (const Held& h : held)
                ASSERT_TRUE(h.picture->pixels == h.pixels) << "a held picture changed by update " << update;
            std::erase_if(held, [&](const Held& h) { return h.releaseAfter <= update; });
        }
        EXPECT_GT(solidsSeen, 0u) << "no fill was remembered as solid";
    }
}

} // namespace
