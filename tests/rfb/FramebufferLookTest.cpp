// Looking at a connection's framebuffer while scripted servers on loopback send updates in pieces or
// stop in the middle of one: a look never sees half an update and never waits for the network.
#include "LoopbackServer.h"
#include "ProtocolHarness.h"
#include "ServedHandshake.h"
#include "rfb/Connection.h"
#include "support/rfb/RecordingDelegate.h"

#include <future>
#include <gtest/gtest.h>

using namespace rfb;
using namespace rfbtest;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t blue = 0x336699, white = 0xFFFFFF, red = 0xCC2200;

ConnectionSettings settingsFor(uint16_t port)
{
    ConnectionSettings s;
    s.hostName = "127.0.0.1";
    s.port = port;
    s.frameEncodings = {encoding::raw};
    // So long that a test waiting for it has hung: only a look or a close ends the wait.
    s.lookTurnWaitMs = int(std::chrono::milliseconds(1h).count());
    return s;
}

std::vector<uint32_t> all(uint32_t rgb)
{
    return std::vector<uint32_t>(8, 0xFF000000u | rgb);
}

// A whole 4 × 2 update of one colour, and its two rows apart.
Bytes wholeUpdate(uint32_t rgb)
{
    return Wire().updateHeader(1).rect(0, 0, 4, 2, encoding::raw).rawPixels(8, rgb).bytes;
}
Bytes firstHalf(uint32_t rgb)
{
    return Wire().updateHeader(1).rect(0, 0, 4, 2, encoding::raw).rawPixels(4, rgb).bytes;
}
Bytes secondHalf(uint32_t rgb)
{
    return Wire().rawPixels(4, rgb).bytes;
}

// Looks until one is turned away, the server having sent half an update; every look that is let in
// must see `before`, the last whole update.
void looksUntilTurnedAway(const Framebuffer& fb, const std::vector<uint32_t>& before)
{
    bool sawOther = false;
    while (fb.readPicture([&](const Picture& p) { sawOther |= p.pixels != before; }))
        std::this_thread::yield();
    EXPECT_FALSE(sawOther) << "a look saw part of an update";
}

std::optional<std::vector<uint32_t>> look(const Framebuffer& fb)
{
    std::optional<std::vector<uint32_t>> seen;
    fb.readPicture([&](const Picture& p) { seen = p.pixels; });
    return seen;
}

// A connection to `port` with a delegate that records what it hears.
struct Viewer {
    explicit Viewer(uint16_t port)
        : connection(settingsFor(port))
    {
        connection.setDelegate(&delegate);
        connection.connect();
    }
    bool waitForUpdates(size_t count)
    {
        return delegate.waitUntil([&] { return delegate.updates.size() == count; });
    }
    RecordingDelegate delegate;
    Connection connection;
};

// Blue, then half a white update until `turnedAway` is set, then the rest of it with a red one right
// behind, so that only a reader's turn keeps the red one from being drawn.
LoopbackServer::Script twoHalvesThenRed(std::shared_future<void> turnedAway)
{
    return [turnedAway](const LoopbackClient& c) {
        serveHandshake(c, 4, 2);
        c.send(wholeUpdate(blue));
        c.receive(10);
        c.send(firstHalf(white));
        turnedAway.wait();
        c.send(concat({secondHalf(white), wholeUpdate(red)}));
        c.closedByPeer();
    };
}

TEST(FramebufferLook, aLookDuringAnUpdateSentInTwoHalvesIsTurnedAwayThenSeesItWholeBeforeTheNext)
{
    std::promise<void> turnedAway;
    LoopbackServer server(twoHalvesThenRed(turnedAway.get_future().share()));
    Viewer viewer(server.port());
    ASSERT_TRUE(viewer.waitForUpdates(1));
    const auto fb = viewer.connection.framebuffer();
    looksUntilTurnedAway(*fb, all(blue));
    turnedAway.set_value();
    ASSERT_TRUE(viewer.waitForUpdates(2));
    EXPECT_EQ(look(*fb), all(white));
    ASSERT_TRUE(viewer.waitForUpdates(3));
    EXPECT_EQ(look(*fb), all(red));
    EXPECT_EQ(fb->picture()->pixels, all(red));
    viewer.connection.disconnect();
    ASSERT_TRUE(viewer.delegate.waitForEnd());
}

TEST(FramebufferLook, aServerThatStopsInTheMiddleOfAnUpdateHoldsNoLookUp)
{
    std::promise<void> copied, done;
    LoopbackServer server([&](const LoopbackClient& c) {
        serveHandshake(c, 4, 2);
        c.send(wholeUpdate(blue));
        c.receive(10);
        copied.get_future().wait();
        c.send(firstHalf(white));
        done.get_future().wait();
    });
    Viewer viewer(server.port());
    ASSERT_TRUE(viewer.waitForUpdates(1));
    const auto fb = viewer.connection.framebuffer();
    const auto kept = fb->picture(); // a copy, made before the next update began
    copied.set_value();
    looksUntilTurnedAway(*fb, all(blue));
    EXPECT_EQ(fb->picture(), kept) << "the copy of the last whole update, at once";
    viewer.connection.disconnect();
    ASSERT_TRUE(viewer.delegate.waitForEnd());
    EXPECT_FALSE(look(*fb)) << "no picture is left of a connection that ended half way through an update";
    EXPECT_EQ(fb->picture(), kept);
    done.set_value();
}

TEST(FramebufferLook, closingWhileTheNextUpdateWaitsForAReadersTurnEndsTheConnection)
{
    std::promise<void> turnedAway;
    LoopbackServer server(twoHalvesThenRed(turnedAway.get_future().share()));
    Viewer viewer(server.port());
    ASSERT_TRUE(viewer.waitForUpdates(1));
    looksUntilTurnedAway(*viewer.connection.framebuffer(), all(blue));
    turnedAway.set_value();
    ASSERT_TRUE(viewer.waitForUpdates(2));
    viewer.connection.disconnect(); // without looking: the red update waits for a turn that never comes
    ASSERT_TRUE(viewer.delegate.waitForEnd());
}

} // namespace
