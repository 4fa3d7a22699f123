// Readers on other threads look at the decoder's own buffer, between updates only: never at a half
// drawn one, never waiting for one to be drawn, and a reader turned away gets its turn before the next.
// Pictures they keep are copies that never change.
#include "rfb/PicturePublisher.h"

#include "ProtocolHarness.h"
#include "support/rfb/PublishPoints.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <thread>

using namespace rfb;
using rfbtest::Bytes;
using rfbtest::Wire;
using namespace std::chrono_literals;

namespace {

// Long enough that a test which waits for it has hung.
constexpr std::chrono::milliseconds forever = 1h;

uint32_t patternPixel(uint32_t seed, int x, int y)
{
    // The seed's multiplier is odd, so two different seeds less than 2^24 apart give a different
    // colour at every position. A pixel left over from another update can therefore not pass for a
    // new one.
    return 0xFF000000u | ((seed * 2654435761u + uint32_t(y) * 977u + uint32_t(x) * 131u) & 0xFFFFFFu);
}

// The decoder's buffer, drawn and published as the update reader and the connection thread do.
struct PublishedBuffer {
    // Publishes the untouched buffer at once, so a look works from the start. That picture has
    // serial 1, and the first update in a test becomes serial 2.
    PublishedBuffer(int width, int height, std::chrono::milliseconds patience = forever)
        : publisher(patience)
        , pixels(width, height)
    {
        publisher.publish(pixels);
    }

    // Draws without opening or publishing an update, which lets a test stop halfway through one.
    // Marking the rectangle as drawn is what later lets the publisher report where pictures
    // differ.
    void draw(const Rect& r, uint32_t seed)
    {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                pixels.row(y)[x] = patternPixel(seed, x, y);
        pixels.markDrawn(r);
    }
    // Passes on the result of publishing: true if a reader was turned away while this update was
    // being drawn and should look again.
    bool update(const Rect& r, uint32_t seed)
    {
        publisher.beginDrawing();
        draw(r, seed);
        return publisher.publish(pixels);
    }
    // What a look sees, or nullopt when turned away.
    std::optional<std::vector<uint32_t>> look() const
    {
        std::optional<std::vector<uint32_t>> seen;
        // The callback does not run when the reader is turned away, which leaves the optional
        // empty. The pixels are copied out because the decoder may draw into that storage again
        // once the callback returns.
        publisher.read([&](const Picture& p) { seen = p.pixels; });
        return seen;
    }

    PicturePublisher publisher;
    PixelBuffer pixels;
};

TEST(PicturePublisher, aLookSeesTheDecodersOwnBufferAndAKeptPictureIsOneCopyPerUpdate)
{
    PublishedBuffer t(16, 8);
    t.update({0, 0, 16, 8}, 1);
    const uint32_t* seenStorage = nullptr;
    uint64_t seenSerial = 0;
    EXPECT_TRUE(t.publisher.read([&](const Picture& p) {
        seenStorage = p.pixels.data();
        seenSerial = p.serial;
    }));
    EXPECT_EQ(seenStorage, t.pixels.pixels().data()) << "a look copies nothing";
    // Serial 1 went to the constructor's publish, so this update is the second picture.
    EXPECT_EQ(seenSerial, 2u);
    const auto kept = t.publisher.current();
    EXPECT_EQ(t.publisher.current(), kept) << "asked again before the next update: the same copy";
    EXPECT_NE(kept->pixels.data(), t.pixels.pixels().data());
    // A separate copy of the values: comparing the kept picture with itself would not reveal a
    // change.
    const std::vector<uint32_t> asKept = kept->pixels;
    t.update({2, 2, 4, 4}, 2);
    EXPECT_EQ(kept->pixels, asKept) << "a kept picture never changes";
    const auto newer = t.publisher.current();
    EXPECT_NE(newer, kept);
    EXPECT_EQ(newer->pixels, t.pixels.pixels());
    EXPECT_EQ(newer->serial, 3u);
}

TEST(PicturePublisher, aLookWhileAnUpdateIsDrawnIsTurnedAwayAndSeesTheWholeUpdateAfter)
{
    PublishedBuffer t(16, 8);
    t.update({0, 0, 16, 8}, 1);
    // The return value reports a waiting reader and not success, so false is the ordinary result
    // here.
    EXPECT_FALSE(t.update({0, 0, 4, 4}, 2)) << "nobody was turned away";
    const std::vector<uint32_t> afterFirst = t.pixels.pixels();

    t.publisher.beginDrawing();
    t.draw({0, 0, 16, 4}, 3); // the first half; the rest is still on the way
    bool looked = false;
    // A look during drawing must fail at once and without running the callback; waiting would hang
    // this single thread, which also has to finish the update.
    EXPECT_FALSE(t.publisher.read([&](const Picture&) { looked = true; }));
    EXPECT_FALSE(looked);
    t.draw({0, 4, 16, 4}, 3);
    EXPECT_TRUE(t.publisher.publish(t.pixels)) << "the update's end tells the reader to look again";
    EXPECT_EQ(t.look(), t.pixels.pixels());
    EXPECT_NE(t.look(), afterFirst);
}

TEST(PicturePublisher, aReaderTurnedAwayGetsItsTurnBeforeTheNextUpdateDraws)
{
    PublishedBuffer t(16, 8);
    t.publisher.beginDrawing();
    // Being turned away here is what earns the reader its turn; without it the next update would
    // start drawing straight away.
    ASSERT_FALSE(t.look());
    t.draw({0, 0, 16, 8}, 1);
    t.publisher.publish(t.pixels);
    const std::vector<uint32_t> whole = t.pixels.pixels();
    std::atomic<bool> nextDraws = false;
    // The next update runs on its own thread because its first call blocks until the look below
    // has happened. With a patience of one hour, the wait cannot run out during the test.
    std::thread connection([&] {
        t.publisher.beginDrawing();
        nextDraws = true;
        t.draw({0, 0, 16, 8}, 2);
        t.publisher.publish(t.pixels);
    });
    // The flag is set only after the wait for the reader ends, and the reader has not looked yet,
    // so this holds however the threads are scheduled.
    EXPECT_FALSE(nextDraws) << "the next update waited for the reader";
    // This look must still show the first update complete, and it is also what releases the other
    // thread.
    EXPECT_EQ(t.look(), whole);
    connection.join();
    EXPECT_EQ(t.look(), t.pixels.pixels());
}

TEST(PicturePublisher, aStopEndsTheWaitForAReadersTurn)
{
    PublishedBuffer t(16, 8);
    t.publisher.beginDrawing();
    ASSERT_FALSE(t.look());
    t.publisher.publish(t.pixels);
    std::thread connection([&] { t.publisher.beginDrawing(); });
    // The stop may come before or after the thread has begun to wait, so it must end a wait
    // already under way and prevent one not yet begun. Otherwise the join would hang.
    t.publisher.stop();
    connection.join();
}

TEST(PicturePublisher, aRetiredBufferLeavesItsLastWholePictureAndAHalfDrawnOneNone)
{
    {
        PublishedBuffer t(16, 8);
        t.update({0, 0, 16, 8}, 1);
        const std::vector<uint32_t> last = t.pixels.pixels();
        t.publisher.retire(t.pixels);
        // The buffer is left empty, yet the look below still sees the picture: the publisher holds
        // it from here on.
        EXPECT_EQ(t.pixels.width(), 0);
        EXPECT_EQ(t.look(), last);
        EXPECT_EQ(t.publisher.current()->pixels, last);
    }
    {
        PublishedBuffer t(16, 8);
        t.update({0, 0, 16, 8}, 1);
        // Taken before drawing resumes, because this copy is all that can still be handed out once
        // the buffer is retired half drawn.
        const auto kept = t.publisher.current();
        t.publisher.beginDrawing();
        t.draw({0, 0, 8, 8}, 2);
        t.publisher.retire(t.pixels);
        EXPECT_FALSE(t.look());
        EXPECT_EQ(t.publisher.current(), kept) << "the last copy made";
    }
}

TEST(PicturePublisher, aReaderBehindLearnsWhereThePicturesDifferUntilItFallsTooFarBack)
{
    PublishedBuffer t(64, 32);
    const uint64_t first = t.publisher.current()->serial;
    EXPECT_EQ(first, 1u);
    // Equal serials give an empty list, meaning nothing changed. That differs from nullopt, which
    // means the answer is not known and the reader must take the whole picture.
    EXPECT_EQ(t.publisher.changesBetween(first, first), std::vector<Rect>());
    t.update({2, 2, 4, 4}, 1);
    t.update({40, 20, 8, 8}, 2);
    const uint64_t third = t.publisher.current()->serial;
    // The starting serial is excluded and the final one included: from 2 to 3 yields only the
    // second update, from 1 to 3 yields both, oldest first.
    EXPECT_EQ(t.publisher.changesBetween(first + 1, third), (std::vector<Rect> {{40, 20, 8, 8}}));
    EXPECT_EQ(t.publisher.changesBetween(first, third), (std::vector<Rect> {{2, 2, 4, 4}, {40, 20, 8, 8}}));
    // A resize changes every pixel, whatever the size.
    t.publisher.beginDrawing();
    // The size stays 64×32 on purpose: the resize itself must count as a change of everything, not
    // a comparison of dimensions.
    t.pixels.resize(64, 32);
    t.publisher.publish(t.pixels);
    EXPECT_EQ(t.publisher.changesBetween(third, third + 1), (std::vector<Rect> {{0, 0, 64, 32}}));
    EXPECT_EQ(t.publisher.changesBetween(third + 1, third + 2), std::nullopt) << "not published yet";
    // Publishing with nothing drawn makes no new serial, so the number asked for below still does
    // not exist.
    t.publisher.publish(t.pixels);
    EXPECT_EQ(t.publisher.changesBetween(third + 1, third + 2), std::nullopt) << "nothing drawn, no picture";
    // Forty more updates take the serial from 4 to 44, which puts the first picture further back
    // than the remembered changes reach.
    for (int update = 0; update < 40; ++update)
        t.update({1, 1, 1, 1}, uint32_t(update));
    EXPECT_EQ(t.publisher.changesBetween(first, t.publisher.current()->serial), std::nullopt);
    const uint64_t newest = t.publisher.current()->serial;
    // Three updates drew the same pixel, and the answer names it once.
    EXPECT_EQ(t.publisher.changesBetween(newest - 3, newest), (std::vector<Rect> {{1, 1, 1, 1}}));
}

TEST(PicturePublisher, aSmallerFramebufferKeepsNoStorageOfTheLargerOne)
{
    // A monitor that goes away shrinks the framebuffer: neither the buffer nor a copy of it may go on
    // holding the larger size's memory.
    PublishedBuffer t(32, 8);
    t.update({0, 0, 32, 8}, 1);
    t.publisher.beginDrawing();
    t.pixels.resize(16, 8);
    t.publisher.publish(t.pixels);
    // Capacity is checked rather than size, because a vector made smaller normally holds on to its
    // old allocation: 256 pixels here, where 128 are needed.
    EXPECT_EQ(t.pixels.pixels().capacity(), 16u * 8);
    EXPECT_EQ(t.publisher.current()->pixels.capacity(), 16u * 8);
}

TEST(PicturePublisher, readersOnOtherThreadsSeeOnlyWholeFramesNeverOlderThanBefore)
{
    // Each frame draws a random part and writes its number into pixel 0, so a reader can look up what
    // its look must show. Some readers only look, one keeps copies; none may see a frame half drawn
    // or one change under it, and the decoder, waiting for turns, is never held off for good.
    constexpr int size = 48;
    constexpr uint32_t frames = 1500;
    // With only a millisecond of patience, a reader that does not come back for its turn holds the
    // decoder up briefly and no longer.
    PublishedBuffer t(size, size, 1ms);
    PixelBuffer reference(size, size);
    // Sized once and never grown, so readers can use finished entries while the main thread fills
    // later ones. An entry is complete before its frame is published and is not touched again.
    std::vector<std::vector<uint32_t>> expected(frames);
    expected[0] = reference.pixels();
    std::atomic<uint32_t> drawn = 0;
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0, backwards = 0;
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            // Each reader tracks its own newest frame, since two readers may rightly be at
            // different frames at the same moment.
            uint32_t newest = 0;
            while (!done)
                t.publisher.read([&](const Picture& p) {
                    const uint32_t frame = p.pixels[0] & 0xFFFFFFu;
                    // The number is checked first, and the short circuit keeps a bad one from
                    // reaching an entry the main thread has not filled yet.
                    if (frame > drawn || p.pixels != expected[frame])
                        ++wrong;
                    if (frame < newest)
                        ++backwards;
                    newest = frame;
                    std::this_thread::yield(); // the decoder may want to draw meanwhile
                    // Compared a second time after giving up the processor: drawing that starts
                    // while a reader is still inside its look would show here.
                    if (p.pixels != expected[frame])
                        ++wrong;
                });
        });
    readers.emplace_back([&] {
        // Three copies are held in rotation, so each is checked again three turns after it was
        // taken, with newer frames possibly drawn in between.
        std::vector<std::shared_ptr<const Picture>> kept(3);
        for (size_t turn = 0; !done; ++turn) {
            auto& slot = kept[turn % kept.size()];
            if (slot && slot->pixels != expected[slot->pixels[0] & 0xFFFFFFu])
                ++wrong;
            slot = t.publisher.current();
        }
    });
    std::mt19937 random(5);
    for (uint32_t frame = 1; frame < frames; ++frame) {
        const int x = int(random() % size), y = int(random() % size);
        // Width and height are at least 1 and end at the buffer's edge at most: for x 47 the
        // remainder is taken by 1, which gives width 1.
        const Rect r {x, y, int(random() % uint32_t(size - x)) + 1, int(random() % uint32_t(size - y)) + 1};
        for (int py = r.y; py < r.y + r.h; ++py)
            for (int px = r.x; px < r.x + r.w; ++px)
                reference.row(py)[px] = patternPixel(frame, px, py);
        // Written after the pattern, as the rectangle may cover pixel 0 and would overwrite the
        // frame's number.
        reference.row(0)[0] = 0xFF000000u | frame;
        expected[frame] = reference.pixels();
        t.publisher.beginDrawing();
        t.draw(r, frame);
        t.pixels.row(0)[0] = 0xFF000000u | frame;
        // Pixel 0 usually lies outside the random rectangle, so it has to be marked as drawn
        // separately.
        t.pixels.markDrawn({0, 0, 1, 1});
        // Raised before publishing: a reader that sees the new frame first would otherwise count
        // it as coming from the future.
        drawn = frame;
        t.publisher.publish(t.pixels);
    }
    done = true;
    // The counters are read only after all readers have ended, so no late mismatch is missed.
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(backwards, 0);
}

// --- the protocol core fed a random session, publishing as the connection thread does ---

struct ModelFramebuffer {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    // Each resize blacks out everything, even one to the same size, and nothing of the old picture
    // is carried over. The client's framebuffer is held to the same rule.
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
    // Keeps a reference to the model and changes it with each update, so the model must outlive
    // the server.
    explicit RandomServer(uint32_t seed, ModelFramebuffer& model)
        : m_random(seed)
        , m_model(model)
    { }

    // Rectangles are chosen from the model's current size while the update is being built. One
    // that follows a resize in the same update therefore fits the new size, as it must when the
    // client decodes them in order.
    Bytes update()
    {
        const int count = 1 + int(m_random() % 4);
        Wire wire;
        wire.updateHeader(uint16_t(count));
        for (int i = 0; i < count; ++i) {
            // Out of 23 draws, 7 are random raw rectangles, 4 the left half, 1 the whole picture,
            // 5 copies, 1 an empty rectangle, 2 resizes and 3 fills.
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
    // Gives 0 to n - 1, so n must be at least 1; the callers ensure that by adding 1 or by passing
    // a size that is never zero.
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
                // The pixel goes out lowest byte first with a padding byte last: 0x123456 is sent
                // as 56 34 12 00. The model stores the same colour with an opaque top byte.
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
        // Sends the colour and paints the model, but leaves the position to the caller: RRE's
        // background has none, and a part's position follows its colour.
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
            // Sent relative to the enclosing rectangle, while the model was painted at the
            // absolute position. Later parts may cover earlier ones, so both sides must apply them
            // in this order.
            wire.u16(uint16_t(x)).u16(uint16_t(y)).u16(uint16_t(part.w)).u16(uint16_t(part.h));
        }
    }
    void copy(Wire& wire)
    {
        const Rect to = randomRect();
        // The source is chosen to fit the target's size: in a picture 40 wide, a target 30 wide
        // can be copied from x 0 to 10, and one 40 wide only from 0.
        const int fromX = below(m_model.width - to.w + 1), fromY = below(m_model.height - to.h + 1);
        wire.rect(uint16_t(to.x), uint16_t(to.y), uint16_t(to.w), uint16_t(to.h), encoding::copyRect);
        wire.u16(uint16_t(fromX)).u16(uint16_t(fromY));
        // Source and target may overlap, and the result must be as if the source had been read
        // completely before anything was written.
        const ModelFramebuffer before = m_model;
        for (int y = 0; y < to.h; ++y)
            for (int x = 0; x < to.w; ++x)
                m_model.at(to.x + x, to.y + y)
                    = before.pixels[size_t(fromY + y) * size_t(before.width) + size_t(fromX + x)];
    }
    void resize(Wire& wire)
    {
        // The pick may be the current size, which still resets the picture to black.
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
            // One feed may use only part of the pending bytes. Its events are handled before the
            // next feed, so an update is published before the following one starts drawing into
            // the same buffer.
            while (true) {
                const size_t used = m_protocol.feed(m_pending);
                // What was not used stays in front, ready for the next piece to be appended to it.
                m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(used));
                // No server reads the client's requests here, so they are taken out and dropped.
                m_protocol.takeOutput();
                for (const auto& e : m_protocol.takeEvents()) {
                    if (rfbtest::publishesAfter(e)) {
                        m_publisher.publish(m_protocol.pixelsToPublish());
                        published(e);
                    }
                }
                // Nothing used means the core needs more bytes than have arrived; going round
                // again would never end.
                if (used == 0 || m_pending.empty())
                    break;
            }
        }
    }
    const PicturePublisher& publisher() const { return m_publisher; }
    // The protocol core's pixels.
    const PixelBuffer& pixels() { return m_protocol.pixelsToPublish(); }
    bool failed() const { return m_protocol.hasFailed(); }
    // Drawn pixels outside it are left out of the damage.
    void setRegionOfInterest(const Rect& r) { m_protocol.setRegionOfInterest(r); }

private:
    // Declared before the protocol, whose drawing callback uses it, so it is built first and
    // destroyed last. The callback also captures this object's address, so the client must stay
    // where it was created.
    PicturePublisher m_publisher {forever};
    ClientProtocol m_protocol {
        ClientProtocol::Options {.beforeDrawing = [this] { m_publisher.beginDrawing(); }}};
    Bytes m_pending;
};

TEST(PicturePublisher, everyLookAtARandomSessionSeesTheFramebufferAndKeptCopiesNeverChange)
{
    // Even seeds pin the viewer to the right monitor, while the server goes on drawing everywhere.
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelFramebuffer model;
        model.resize(40, 24);
        RandomServer server(seed, model);
        PublishingClient client;
        // Separate from the server's generator, so the choice of pieces and of kept pictures does
        // not alter which updates the server sends.
        std::mt19937 random(seed);
        struct Held {
            std::shared_ptr<const Picture> picture;
            std::vector<uint32_t> pixels; // as it was when taken
            int releaseAfter;
        };
        std::vector<Held> held;
        size_t solidsSeen = 0;
        client.receive(rfbtest::handshakeTo(40, 24), rfbtest::wholeStream, [](const ProtocolEvent&) {});
        // Only the reported damage is narrowed to the right half. The whole framebuffer is still
        // decoded, which is why the full picture is compared below for these seeds too.
        if (seed % 2 == 0)
            client.setRegionOfInterest({20, 0, 20, 24});
        for (int update = 0; update < 600; ++update) {
            // Half the updates arrive whole, the others in pieces of 1 to 256 bytes, which can
            // split a header or a pixel.
            const size_t chunk = random() % 2 ? rfbtest::wholeStream : 1 + random() % 256;
            // The model already holds the finished update before the client sees a byte, so a
            // picture published halfway would not match it.
            const Bytes bytes = server.update();
            client.receive(bytes, chunk, [&](const ProtocolEvent&) {
                bool looked = false;
                client.publisher().read([&](const Picture& picture) {
                    looked = true;
                    ASSERT_EQ(picture.pixels.data(), client.pixels().pixels().data()) << "the decoder's own";
                    ASSERT_EQ(picture.width, model.width) << "update " << update;
                    ASSERT_EQ(picture.height, model.height);
                    ASSERT_TRUE(picture.pixels == model.pixels) << "update " << update;
                    solidsSeen += picture.solids.size();
                    // Each listed solid must have its colour over its entire area in the model.
                    // One that survived later drawing over part of it would lead readers to skip
                    // pixels that have changed.
                    for (const SolidRect& solid : picture.solids)
                        for (int y = solid.rect.y; y < solid.rect.y + solid.rect.h; ++y)
                            for (int x = solid.rect.x; x < solid.rect.x + solid.rect.w; ++x)
                                ASSERT_EQ(model.at(x, y), solid.pixel)
                                    << "a stale solid at " << x << "," << y;
                });
                // The checks above sit inside the callback, so a reader turned away would
                // otherwise pass without having compared anything.
                ASSERT_TRUE(looked);
                // At most five copies are held, each for one to eight further updates, so copies
                // of different ages overlap.
                if (random() % 3 == 0 && held.size() < 5)
                    held.push_back(
                        {client.publisher().current(), model.pixels, update + 1 + int(random() % 8)});
            });
            ASSERT_FALSE(client.failed());
            for (const Held& h : held)
                ASSERT_TRUE(h.picture->pixels == h.pixels) << "a held picture changed by update " << update;
            // Released only after the comparison above: a copy taken in update 10 with release 11
            // is checked in both updates and then dropped.
            std::erase_if(held, [&](const Held& h) { return h.releaseAfter <= update; });
        }
        // If no fill were ever listed, the check for stale solids would have passed without
        // examining one.
        EXPECT_GT(solidsSeen, 0u) << "no fill was remembered as solid";
    }
}

} // namespace
