// Transcripts of a running session: updates, pseudo-encodings, server messages and client input.
#include "ProtocolHarness.h"

#include <gtest/gtest.h>

using namespace rfb;
using namespace rfbtest;

namespace {

// What a Session asks for by default. Fences and continuous updates are missing on purpose: one
// test below relies on their messages being unknown then.
const std::vector<int32_t> encodings { encoding::raw, encoding::extendedDesktopSize, encoding::desktopSize,
                                       encoding::lastRect, encoding::cursor };

// Built from the list above, which must stay defined before it: globals in one file are
// initialised in the order they are written.
const std::vector<int32_t> continuousEncodings = [] {
    std::vector<int32_t> list = encodings;
    list.push_back(encoding::fence);
    list.push_back(encoding::continuousUpdates);
    return list;
}();

// A client protocol with a driver that feeds it server bytes and collects what comes out. The
// driver takes a reference to the protocol, so the protocol must be declared first, since members
// are initialised in declaration order. In the initialisers "asked" is the constructor's
// parameter, not the member, which is not yet built when the options are made.
struct Session {
    explicit Session(uint16_t w, uint16_t h, bool clipboard = true, bool paced = false,
                     const std::vector<int32_t>& asked = encodings)
        : protocol([clipboard, paced, asked] {
            ClientProtocol::Options o;
            o.encodings = asked;
            o.clipboardRedirection = clipboard;
            o.pacedUpdateRequests = paced;
            return o;
        }())
        , driver(protocol)
        , asked(asked)
        , width(w)
        , height(h)
    {
    }
    // Puts the server's handshake before the given bytes, so it is called once per session; a test
    // that has more to feed later calls driver.receive directly. An empty argument just brings the
    // session up.
    void receive(const Bytes& b, size_t chunk) { driver.receive(concat({ handshakeTo(width, height), b }), chunk); }
    // What the client sent after its setup messages. The encodings and size must match those of
    // the session, because the setup to be cut off depends on them.
    Bytes sent() { return afterSetup(driver.outcome(), asked, width, height); }
    Outcome& out() { return driver.outcome(); }

    ClientProtocol protocol;
    Driver driver;
    std::vector<int32_t> asked;
    uint16_t width, height;
};

// One 16-byte screen entry of an ExtendedDesktopSize report: id, position, size, and flags left at
// zero.
Wire screen(uint32_t id, uint16_t x, uint16_t y, uint16_t w, uint16_t h)
{
    return Wire().u32(id).u16(x).u16(y).u16(w).u16(h).u32(0);
}

// The parameter is the number of bytes handed over at a time.
class SessionTranscript : public ::testing::TestWithParam<size_t> { };

TEST_P(SessionTranscript, rawUpdateDrawsAndAsksIncrementallyForMore)
{
    Session s(4, 2);
    Wire w;
    w.updateHeader(2).rect(1, 0, 2, 1, encoding::raw).rawPixels(2, 0x123456).rect(0, 1, 1, 1, encoding::raw).rawPixels(1, 0xABCDEF);
    s.receive(w.bytes, GetParam());
    ASSERT_FALSE(s.out().failure());
    const auto finished = s.out().all<event::UpdateFinished>();
    ASSERT_EQ(finished.size(), 1u);
    // The damage is one box around both rectangles: x from 0 to 3 and y from 0 to 2. It therefore
    // takes in pixel 0,0, which neither rectangle drew and which is still opaque black.
    EXPECT_EQ(finished[0].damage, (Rect { 0, 0, 3, 2 }));
    const auto& fb = s.protocol.framebuffer().pixels;
    EXPECT_EQ(fb.row(0)[0], 0xFF000000u);
    EXPECT_EQ(fb.row(0)[1], 0xFF123456u);
    EXPECT_EQ(fb.row(0)[2], 0xFF123456u);
    EXPECT_EQ(fb.row(1)[0], 0xFFABCDEFu);
    EXPECT_EQ(s.sent(), updateRequest(true, 0, 0, 4, 2));
}

TEST_P(SessionTranscript, screensFollowExtendedDesktopSize)
{
    Session s(100, 50);
    Wire w;
    // Before any report: one screen covering the framebuffer. Then two screens and a larger framebuffer.
    w.updateHeader(1).rect(0, 0, 200, 50, encoding::extendedDesktopSize).u8(2).zeros(3);
    // Two screens side by side, 0 to 100 and 100 to 200, fill the new width of 200.
    w.raw(screen(7, 0, 0, 100, 50).bytes).raw(screen(9, 100, 0, 100, 50).bytes);
    // An error reply (status 3) changes nothing.
    w.updateHeader(1).rect(1, 3, 300, 300, encoding::extendedDesktopSize).u8(1).zeros(3).raw(screen(1, 0, 0, 300, 300).bytes);
    // The same layout again is no change either.
    w.updateHeader(1).rect(0, 0, 200, 50, encoding::extendedDesktopSize).u8(2).zeros(3);
    w.raw(screen(7, 0, 0, 100, 50).bytes).raw(screen(9, 100, 0, 100, 50).bytes);
    // Layout only (swap), same size: contents survive.
    w.updateHeader(2).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x00FF00);
    w.rect(0, 0, 200, 50, encoding::extendedDesktopSize).u8(2).zeros(3);
    w.raw(screen(9, 0, 0, 100, 50).bytes).raw(screen(7, 100, 0, 100, 50).bytes);
    s.receive(w.bytes, GetParam());

    ASSERT_FALSE(s.out().failure());
    const auto created = s.out().first<event::FramebufferCreated>();
    ASSERT_TRUE(created);
    const auto layouts = s.out().all<event::LayoutChanged>();
    // Four reports give two events: the resize and the swap. The error reply and the repeated
    // layout give none.
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_TRUE(layouts[0].sizeChanged);
    EXPECT_EQ(layouts[0].width, 200);
    ASSERT_EQ(layouts[0].screens.size(), 2u);
    EXPECT_EQ(layouts[0].screens[1].id, 9u);
    EXPECT_EQ(layouts[0].screens[1].x, 100);
    EXPECT_FALSE(layouts[1].sizeChanged);
    EXPECT_EQ(layouts[1].screens[0].id, 9u);
    EXPECT_EQ(s.protocol.framebuffer().pixels.row(0)[0], 0xFF00FF00u);
    // Every request after the first is incremental, so the server's layout replies cannot loop.
    const Bytes request = updateRequest(true, 0, 0, 200, 50);
    const Bytes sent = s.sent();
    // One request of 10 bytes for each of the four updates. Even the first asks for 200×50,
    // because it goes out after the resize has been applied.
    ASSERT_EQ(sent.size(), 4 * request.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Bytes(sent.begin() + ptrdiff_t(i * 10), sent.begin() + ptrdiff_t(i * 10 + 10)), request);
}

TEST_P(SessionTranscript, serverWithoutScreensHasOneCoveringTheFramebuffer)
{
    Session s(64, 32);
    Wire w;
    // A DesktopSize rectangle carries only a size, so the single screen has to be made from the
    // framebuffer's new 80×40.
    w.updateHeader(1).rect(0, 0, 80, 40, encoding::desktopSize);
    s.receive(w.bytes, GetParam());
    const auto layout = s.out().first<event::LayoutChanged>();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->screens.size(), 1u);
    EXPECT_EQ(layout->screens[0].width, 80);
    EXPECT_EQ(layout->screens[0].height, 40);
    EXPECT_EQ(s.protocol.framebuffer().pixels.width(), 80);
}

TEST_P(SessionTranscript, screensReachingPastTheFramebufferAreClipped)
{
    Session s(100, 50);
    Wire w;
    w.updateHeader(1).rect(0, 0, 100, 50, encoding::extendedDesktopSize).u8(3).zeros(3);
    // In a framebuffer 100 wide, the first screen starts at 50 and keeps 50 of its 100 columns.
    // The second starts at 120, has nothing left and is dropped. The third fits and so moves up to
    // index 1.
    w.raw(screen(1, 50, 0, 100, 50).bytes).raw(screen(2, 120, 0, 10, 10).bytes).raw(screen(3, 0, 0, 50, 50).bytes);
    s.receive(w.bytes, GetParam());
    const auto screens = s.protocol.framebuffer().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].width, 50);
    EXPECT_EQ(screens[1].id, 3u);
}

TEST_P(SessionTranscript, lastRectEndsAnOpenEndedUpdate)
{
    Session s(2, 1);
    Wire w;
    // The count 0xFFFF means the number of rectangles is not known in advance, and the LastRect
    // marker ends the update. If the marker were missed, the byte after it would be read as the
    // start of another rectangle header.
    w.updateHeader(0xFFFF).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x0000FF).rect(0, 0, 0, 0, encoding::lastRect);
    w.u8(2); // Bell, which must be read as a message of its own
    s.receive(w.bytes, GetParam());
    ASSERT_FALSE(s.out().failure());
    EXPECT_EQ(s.out().all<event::UpdateFinished>().size(), 1u);
    EXPECT_EQ(s.out().all<event::Bell>().size(), 1u);
}

TEST_P(SessionTranscript, cursorShapeWithHotspotAndMask)
{
    Session s(8, 8);
    Wire w;
    // For a cursor, the rectangle's position is the hotspot, here 1,0, and its size is that of the
    // shape.
    w.updateHeader(1).rect(1, 0, 2, 2, encoding::cursor);
    w.rawPixels(1, 0xFF0000).rawPixels(1, 0x00FF00).rawPixels(1, 0x0000FF).rawPixels(1, 0xFFFFFF);
    // The mask follows the pixels, one bit each from the highest bit down, with every row padded
    // to a whole byte.
    w.u8(0b1000'0000).u8(0b0100'0000); // row 0: first pixel opaque; row 1: second
    s.receive(w.bytes, GetParam());
    const auto cursor = s.out().first<event::CursorChanged>();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->cursor.hotX, 1);
    EXPECT_EQ(cursor->cursor.hotY, 0);
    // Red and white are covered by the mask and become opaque; green and blue are not and become
    // 0, fully transparent.
    EXPECT_EQ(cursor->cursor.pixels, (std::vector<uint32_t> { 0xFFFF0000u, 0, 0, 0xFFFFFFFFu }));
}

TEST_P(SessionTranscript, serverMessagesBesidesUpdates)
{
    Session s(4, 4);
    Wire w;
    // Two entries of three 16-bit values each make the 12 bytes, which must be consumed for the
    // next message to start in the right place.
    w.u8(1).u8(0).u16(0).u16(2).zeros(12);                    // SetColourMapEntries: read and ignored
    // The length counts Latin-1 bytes: 3 for "caf", 1 for é and 2 for the line end. In UTF-8 the é
    // takes two bytes, and the line end is passed on unchanged.
    w.u8(3).zeros(3).u32(6).text("caf").u8(0xE9).text("\r\n"); // ServerCutText in Latin-1
    w.u8(2);
    s.receive(w.bytes, GetParam());
    ASSERT_FALSE(s.out().failure());
    const auto cut = s.out().first<event::ServerCutText>();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->utf8, "café\r\n");
    EXPECT_EQ(s.out().all<event::Bell>().size(), 1u);
}

TEST(SessionFlood, bellsRungWithoutPauseAreOneEvent)
{
    // What a server can make the core hold between two reads stays small, however often it rings.
    Session s(4, 4);
    Wire w;
    for (int i = 0; i < 100000; ++i)
        w.u8(2);
    // All the bells arrive in one piece, before the test looks at any event.
    s.receive(w.bytes, wholeStream);
    ASSERT_FALSE(s.out().failure());
    EXPECT_EQ(s.out().all<event::Bell>().size(), 1u);
}

// Runs each transcript twice, once handed over whole and once byte by byte, so that parsing must
// stop and resume inside every field with the same result.
INSTANTIATE_TEST_SUITE_P(Feeding, SessionTranscript, ::testing::Values(wholeStream, size_t(1)));

// Sends each kind of input once the session is up and compares the exact bytes.
TEST(SessionInput, keysPointerButtonsWheelAndClipboard)
{
    Session s(4, 4);
    s.receive({}, wholeStream);
    s.protocol.keyEvent(true, 0xffe1);
    s.protocol.keyEvent(false, 0xffe1);
    s.protocol.pointerButton(0, true, 1, 2); // left
    s.protocol.pointerButton(2, true, 1, 2); // right, left still held
    s.protocol.pointerButton(0, false, 1, 2);
    s.protocol.pointerMove(3, 3);
    s.protocol.wheelSteps(4, 3, 3, 2); // down, two steps
    s.protocol.clientCutText("naïve ✓");
    Wire want;
    want.u8(4).u8(1).u16(0).u32(0xffe1).u8(4).u8(0).u16(0).u32(0xffe1);
    // Button n is bit n of the mask, and each message carries all the buttons held: left is 1,
    // right joins to make 1 + 4 = 5, and releasing left leaves 4.
    want.u8(5).u8(1).u16(1).u16(2).u8(5).u8(5).u16(1).u16(2).u8(5).u8(4).u16(1).u16(2);
    want.u8(5).u8(4).u16(3).u16(3);
    // A wheel step is a press and a release of button 4, bit 16. The right button is still held,
    // so two steps give 20, 4, 20, 4.
    want.u8(5).u8(4 | 16).u16(3).u16(3).u8(5).u8(4).u16(3).u16(3).u8(5).u8(4 | 16).u16(3).u16(3).u8(5).u8(4).u16(3).u16(3);
    // The length 7 counts the converted text: n, a, the single byte 0xEF, v, e, a space and the
    // question mark.
    want.u8(6).zeros(3).u32(7).text("na").u8(0xEF).text("ve ?"); // ✓ is not Latin-1
    // Calls made directly on the protocol bypass the driver, so it has to collect their output
    // before sent() is compared.
    s.driver.digest();
    EXPECT_EQ(s.sent(), want.bytes);
}

TEST(SessionInput, droppedBeforeTheSessionIsUp)
{
    // No handshake is fed, so there is no session to send this input to. It is dropped, not queued
    // for later.
    ClientProtocol protocol(ClientProtocol::Options {});
    protocol.keyEvent(true, 'a');
    protocol.pointerButton(0, true, 0, 0);
    protocol.clientCutText("x");
    EXPECT_FALSE(protocol.hasOutput());
}

TEST(SessionInput, clipboardRedirectionOffKeepsTextLocal)
{
    // With redirection off, the server's text is still read but raises no event, and local text is
    // not sent.
    Session s(4, 4, false);
    s.receive(Wire().u8(3).zeros(3).u32(2).text("hi").bytes, wholeStream);
    s.protocol.clientCutText("local");
    s.driver.digest();
    EXPECT_FALSE(s.out().first<event::ServerCutText>());
    EXPECT_TRUE(s.sent().empty());
}

TEST(RegionOfInterest, limitsRequestsAndRefreshesTheNewRegionOnce)
{
    Session s(200, 100);
    s.receive({}, wholeStream);
    s.protocol.setRegionOfInterest(Rect { 100, 0, 100, 100 });
    s.protocol.setRegionOfInterest(Rect { 100, 0, 100, 100 }); // unchanged: nothing
    // An update with no rectangles still completes, and so brings the next incremental request,
    // now for the region.
    s.driver.receive(Wire().updateHeader(0).bytes, wholeStream);
    // From 150,50 only 200 - 150 = 50 columns and 100 - 50 = 50 rows are left of the 500×500.
    s.protocol.setRegionOfInterest(Rect { 150, 50, 500, 500 }); // clipped to the framebuffer
    s.protocol.setRegionOfInterest(Rect { 900, 900, 10, 10 });  // outside: the whole framebuffer
    s.driver.digest();
    // Each request away from the origin comes with one for its pixel, which stays valid when the server
    // shrinks the framebuffer past the region and so lets it send the new layout.
    const Bytes anchor = updateRequest(true, 0, 0, 1, 1);
    // A new region is first asked for in full (false), as its contents may be out of date; later
    // requests for it are incremental. The last one starts at the origin and needs no anchor.
    EXPECT_EQ(s.sent(), concat({ updateRequest(false, 100, 0, 100, 100), anchor, updateRequest(true, 100, 0, 100, 100),
                                 anchor, updateRequest(false, 150, 50, 50, 50), anchor,
                                 updateRequest(false, 0, 0, 200, 100) }));
}

TEST(RegionOfInterest, onceTheServerReportsItsMonitorsNoRequestForTheCornerComesAlong)
{
    Session s(200, 100);
    Wire w;
    // The report keeps the size at 200×100. What matters is that it arrived: the region requests
    // that follow come without the anchor pixel.
    w.updateHeader(1).rect(0, 0, 200, 100, encoding::extendedDesktopSize).u8(2).zeros(3);
    w.raw(screen(7, 0, 0, 100, 100).bytes).raw(screen(9, 100, 0, 100, 100).bytes);
    s.receive(w.bytes, wholeStream);
    s.protocol.setRegionOfInterest(Rect { 100, 0, 100, 100 });
    s.driver.receive(Wire().updateHeader(0).bytes, wholeStream);
    EXPECT_EQ(s.sent(), concat({ updateRequest(true, 0, 0, 200, 100), updateRequest(false, 100, 0, 100, 100),
                                 updateRequest(true, 100, 0, 100, 100) }));
}

TEST(RegionOfInterest, pixelsOutsideItAreDrawnButNotReportedAsDamage)
{
    Session s(200, 100);
    s.receive({}, wholeStream);
    s.protocol.setRegionOfInterest(Rect { 100, 0, 100, 100 });
    s.driver.receive(Wire()
                         .updateHeader(2)
                         .rect(0, 0, 1, 1, encoding::raw)
                         .rawPixels(1, 0x112233)
                         .rect(100, 0, 10, 10, encoding::raw)
                         .rawPixels(100, 0x445566)
                         .bytes,
                     wholeStream);
    const auto finished = s.out().all<event::UpdateFinished>();
    ASSERT_EQ(finished.size(), 1u);
    // Damage is cut to the region. Without that, the box around both rectangles would be 0,0 with
    // size 110×10.
    EXPECT_EQ(finished[0].damage, (Rect { 100, 0, 10, 10 }));
    EXPECT_EQ(s.protocol.framebuffer().pixels.row(0)[0], 0xFF112233u);
}

TEST(PacedRequests, theRequestAfterAnUpdateWaitsUntilAskedForAndGoesOnce)
{
    Session s(4, 2, true, true);
    s.receive(Wire().updateHeader(1).rect(0, 0, 4, 2, encoding::raw).rawPixels(8, 0x336699).bytes, wholeStream);
    ASSERT_TRUE(s.out().first<event::UpdateFinished>());
    // With paced requests, finishing an update only records that a request is due; it goes out
    // when requestOwedUpdate is called.
    EXPECT_TRUE(s.protocol.owesUpdateRequest());
    EXPECT_TRUE(s.sent().empty());
    s.protocol.keyEvent(true, 0x61); // input is never held back
    s.protocol.requestOwedUpdate();
    s.protocol.requestOwedUpdate(); // nothing more is owed
    s.driver.digest();
    EXPECT_FALSE(s.protocol.owesUpdateRequest());
    // The key press comes first because messages leave in the order of the calls, and the second
    // call to requestOwedUpdate adds nothing.
    EXPECT_EQ(s.sent(), concat({ Wire().u8(4).u8(1).u16(0).u32(0x61).bytes, updateRequest(true, 0, 0, 4, 2) }));
}

// The client's message that turns continuous updates on (the 1) for one area.
Bytes enableContinuous(uint16_t x, uint16_t y, uint16_t w, uint16_t h)
{
    return Wire().u8(150).u8(1).u16(x).u16(y).u16(w).u16(h).bytes;
}

// A fence as either side sends it. The length is a single byte, so a payload must stay below 256
// bytes.
Wire fence(uint32_t flags, const Bytes& payload)
{
    return Wire().u8(248).zeros(3).u32(flags).u8(uint8_t(payload.size())).raw(payload);
}

TEST(Fence, aRequestIsAnsweredWithItsDataAndTheFlagsWeKnowAResponseNeedsNothing)
{
    Session s(4, 2, true, false, continuousEncodings);
    Wire w;
    // The top bit marks a request. The answer clears it and keeps only the known flags, so 0x107
    // comes back as 0x7.
    w.raw(fence(0x80000000u | 0x7u | 0x100u, { 1, 2, 3 }).bytes); // an unknown flag is left out
    w.raw(fence(0x3u, { 9 }).bytes);                                 // an answer to nothing: ignored
    // A request with no flags and no data must be answered as well.
    w.raw(fence(0x80000000u, {}).bytes);
    s.receive(w.bytes, 1);
    ASSERT_FALSE(s.out().failure());
    EXPECT_EQ(s.sent(), concat({ fence(0x7u, { 1, 2, 3 }).bytes, fence(0, {}).bytes }));
}

TEST(Fence, moreThanSixtyFourBytesOfDataIsAProtocolError)
{
    Session s(4, 2, true, false, continuousEncodings);
    // 65 is the smallest length over the limit.
    s.receive(fence(0x80000000u, Bytes(65, 0)).bytes, wholeStream);
    EXPECT_TRUE(s.out().failure());
}

TEST(ContinuousUpdates, notAskedForTheyAndFencesAreUnknownMessages)
{
    // The default encodings ask for neither feature, so both message types must end the session
    // with a protocol error.
    for (const uint8_t type : { 150, 248 }) {
        Session s(4, 2);
        s.receive(Wire().u8(type).zeros(8).bytes, wholeStream);
        ASSERT_TRUE(s.out().failure());
        EXPECT_EQ(s.out().failure()->kind, Error::Kind::protocol);
    }
}

TEST(ContinuousUpdates, offeredTheyFollowTheRegionAndReplaceRequestsAndTheCornerPixel)
{
    Session s(200, 100, false, false, continuousEncodings);
    // From the server this message is the type byte alone. The first one offers continuous
    // updates, and without paced requests the client turns them on at once for the whole
    // framebuffer.
    s.receive(Wire().u8(150).bytes, wholeStream);
    s.driver.receive(Wire().updateHeader(1).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x112233).bytes, wholeStream);
    ASSERT_TRUE(s.out().first<event::UpdateFinished>());
    s.protocol.setRegionOfInterest(Rect { 100, 0, 100, 100 });
    s.driver.digest();
    // The update that was drawn brings no request. Moving the region sends the new area, then one
    // full request to refresh it, without the anchor pixel.
    EXPECT_EQ(s.sent(), concat({ enableContinuous(0, 0, 200, 100), enableContinuous(100, 0, 100, 100),
                                 updateRequest(false, 100, 0, 100, 100) }))
        << "updates come without requests";
}

TEST(ContinuousUpdates, withPacedRequestsTheyWaitUntilTheTransportChoosesThem)
{
    Session s(200, 100, false, true, continuousEncodings);
    s.receive(Wire().u8(150).updateHeader(1).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x112233).bytes,
              wholeStream);
    // In paced mode the offer is only reported as an event, and the finished update still leaves a
    // request owed.
    ASSERT_TRUE(s.out().first<event::ContinuousUpdatesOffered>());
    EXPECT_TRUE(s.protocol.owesUpdateRequest());
    EXPECT_TRUE(s.sent().empty());
    s.protocol.useContinuousUpdates();
    s.driver.digest();
    // Choosing continuous updates cancels the owed request, since updates now come unasked.
    EXPECT_FALSE(s.protocol.owesUpdateRequest());
    EXPECT_EQ(s.sent(), enableContinuous(0, 0, 200, 100));
}

TEST(Fence, oursIsSentOnlyToAServerThatUsesFencesAndItsAnswerIsReported)
{
    Session s(4, 2, false, false, continuousEncodings);
    s.receive({}, wholeStream);
    // The server has not sent a fence yet, so nothing goes out and the call returns false. Its
    // first fence, just below, changes that.
    EXPECT_FALSE(s.protocol.sendFence());
    s.driver.receive(fence(0x80000000u, { 7 }).bytes, wholeStream);
    EXPECT_TRUE(s.protocol.sendFence());
    EXPECT_FALSE(s.protocol.sendFence()) << "one at a time";
    // An answer is recognised by its payload. This one repeats the server's own 7, not the two
    // letters our fence carries, so it is not reported.
    s.driver.receive(fence(0, { 7 }).bytes, wholeStream); // not ours
    EXPECT_FALSE(s.out().first<event::FenceAnswered>());
    s.driver.receive(fence(0, { 'T', 'w' }).bytes, wholeStream);
    EXPECT_TRUE(s.out().first<event::FenceAnswered>());
    // First the answer to the server's fence, then our own request; the refused calls left no
    // bytes behind.
    EXPECT_EQ(s.sent(), concat({ fence(0, { 7 }).bytes, fence(0x80000000u, { 'T', 'w' }).bytes }));
}

TEST(ContinuousUpdates, stoppedByTheServerUpdatesAreAskedForAgain)
{
    Session s(4, 2, true, false, continuousEncodings);
    Wire w;
    // The first message offers continuous updates, the second ends them. The client then asks at
    // once, or no update would come, and asks again after the update that follows.
    w.u8(150).u8(150);
    w.updateHeader(1).rect(0, 0, 1, 1, encoding::raw).rawPixels(1, 0x112233);
    s.receive(w.bytes, wholeStream);
    ASSERT_FALSE(s.out().failure());
    EXPECT_EQ(s.sent(), concat({ enableContinuous(0, 0, 4, 2), updateRequest(true, 0, 0, 4, 2),
                                 updateRequest(true, 0, 0, 4, 2) }));
}

TEST(EmptyFramebuffer, isNeverRequested)
{
    Session s(0, 0);
    // There are no pixels to ask for, so neither the end of the handshake nor a finished update
    // sends a request, yet the session stays connected.
    s.receive(Wire().updateHeader(0).bytes, wholeStream);
    ASSERT_TRUE(s.protocol.isConnected());
    EXPECT_TRUE(s.sent().empty());
}

} // namespace
