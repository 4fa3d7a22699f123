// The RFB client against a real TigerVNC server on loopback: sign-in, every encoding it offers with
// pixels compared to the server's own screen, and the changing monitor layout of a two-screen desktop.
#include "support/XvncMonitors.h"
#include "support/XvncServer.h"
#include "support/rfb/DesktopImage.h"
#include "support/rfb/RecordingDelegate.h"

#include "rfb/Connection.h"
#include "rfb/Decoder.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace rfb;
using namespace rfbtest;
using namespace std::chrono_literals;

namespace {

// Polls `condition` until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s)
{
    // The condition is tested before the clock, so it runs at least once even with a zero timeout,
    // and once more after the last sleep. The wait can therefore overrun the timeout by up to one
    // 50 ms sleep plus the time the condition itself takes.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// One connection to the test server together with the delegate that records what happens on it.
// The accessors return neutral values while there is no framebuffer or picture yet, so tests can
// poll them straight after construction.
struct Client {
    Client(const XvncServer& server, std::vector<int32_t> encodings = defaultFrameEncodings(),
           std::optional<std::string> password = std::nullopt, bool regionFromLayout = false)
    {
        ConnectionSettings settings;
        settings.regionFromLayout = regionFromLayout;
        settings.hostName = "127.0.0.1";
        settings.port = server.port();
        settings.frameEncodings = std::move(encodings);
        connection = std::make_unique<Connection>(settings);
        // The password is captured by value because this callback outlives the constructor's
        // argument. Without a password the request is answered with an empty optional rather than
        // left waiting.
        delegate.onCredentials = [password](auto completion) {
            completion(password ? std::optional(Credential::passwordOnly(*password)) : std::nullopt);
        };
        // The delegate is set before connecting, so that no early callback, such as the request
        // for credentials, finds it missing.
        connection->setDelegate(&delegate);
        connection->connect();
    }
    // A destructor's body runs before its members are destroyed, so the connection lets go of the
    // delegate while both still exist.
    ~Client() { connection->clearDelegate(); }

    std::shared_ptr<Framebuffer> framebuffer() const { return connection->framebuffer(); }
    uint32_t pixel(int x, int y) const
    {
        // The local shared pointers keep the framebuffer and its picture alive while the pixel is
        // read. A missing framebuffer, a missing picture and a point without a pixel all give 0,
        // which can't be mistaken for an expected colour, since those carry 0xFF in the top byte.
        const auto fb = framebuffer();
        const auto picture = fb ? fb->picture() : nullptr;
        return picture ? picture->pixelAt(x, y).value_or(0) : 0;
    }
    std::vector<ScreenInfo> screens() const
    {
        const auto fb = framebuffer();
        return fb ? fb->screens() : std::vector<ScreenInfo> {};
    }

    // Declared before the connection, and so destroyed after it: members go in reverse order.
    RecordingDelegate delegate;
    std::unique_ptr<Connection> connection;
};

// FAIL() returns from the enclosing function, so this works only directly in a test body or
// another function returning void. A server that can't start fails the test instead of skipping
// it.
#define REQUIRE_SERVER(server)                                                                                   \
    if (!(server).ok())                                                                                          \
    FAIL() << (server).error().toStdString()

TEST(RfbXvnc, securityNoneShowsTheServersColour)
{
    XvncServer server({ "1024x768", {}, {} });
    REQUIRE_SERVER(server);
    // The colour is set before the client connects, so it has to arrive with the screen's initial
    // content. #3366cc is expected as 0xFF3366CC: opaque alpha, then red, green and blue.
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#3366cc" }), 0);
    Client client(server);
    ASSERT_TRUE(eventually([&] { return client.pixel(500, 400) == 0xFF3366CCu; }));
    const auto screens = client.screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].width, 1024);
    EXPECT_EQ(screens[0].height, 768);
    EXPECT_FALSE(client.connection->isAppleServer());
}

TEST(RfbXvnc, vncAuthenticationRightAndWrongPassword)
{
    XvncServer server({ "800x600", "secret123456", {} });
    REQUIRE_SERVER(server);
    {
        // The inner scope ends the rejected client before the second one connects.
        Client wrong(server, defaultFrameEncodings(), "wrong");
        ASSERT_TRUE(wrong.delegate.waitForEnd());
        ASSERT_TRUE(wrong.delegate.endError());
        EXPECT_TRUE(wrong.delegate.endError()->isAuthenticationError());
    }
    // VNC passwords are 8 bytes: the rest of "secret123456" is ignored on both sides.
    Client right(server, defaultFrameEncodings(), "secret123456");
    // Waiting for the creation callback comes first because the framebuffer is dereferenced below
    // without a null check.
    ASSERT_TRUE(right.delegate.waitUntil([&] { return right.delegate.created == 1; }));
    // Comparing the whole list also proves that credentials were asked for exactly once.
    EXPECT_EQ(right.delegate.asked, std::vector { AuthenticationType::vncPassword });
    EXPECT_EQ(right.framebuffer()->width(), 800);
}

// What the server itself shows, read with ImageMagick from its display.
QImage serverScreen(const XvncServer& server, const QString& file)
{
    // A failed capture gives a null image, whose size is 0x0, so the callers' size assertions
    // catch it.
    if (server.runOnDisplay("import", { "-window", "root", file }) != 0)
        return {};
    // RGB32 stores each pixel as a 32-bit 0xffRRGGBB value, which lets the comparison read scan
    // lines as uint32_t.
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// Puts a desktop image of `size` on the server's root window and returns what the server then shows.
QImage showDesktopImage(const XvncServer& server, const QTemporaryDir& dir, QSize size)
{
    const PixelBuffer desktop = makeDesktopImage(size.width(), size.height());
    // This QImage constructor wraps the pixels without copying them, so the buffer must outlive
    // the image; here both live until the function returns.
    const QImage image(
        reinterpret_cast<const uchar*>(desktop.pixels().data()), size.width(), size.height(), QImage::Format_RGB32);
    if (!image.save(dir.filePath("desktop.png")))
        return {};
    // ImageMagick's display sets the root window's background and then exits with 1; the screen
    // read back is what counts.
    server.runOnDisplay("display", { "-window", "root", dir.filePath("desktop.png") });
    return serverScreen(server, dir.filePath("truth.png"));
}

// Between the picture and the same part of the server's screen.
int worstChannelDifference(const Picture& picture, const QImage& truth)
{
    // Returns the largest difference in a single colour channel: 0x3366CC against 0x3060CC differs
    // by 3, 6 and 0, which gives 6. An empty picture gives 0, as if it matched perfectly, so
    // callers check the width or area first.
    int worst = 0;
    for (int y = 0; y < picture.height; ++y) {
        // The picture may start away from the desktop's origin: with x 1920, its column 0 is
        // compared with column 1920 of the screen. The screen image must cover the picture's whole
        // area, as nothing here checks the bounds.
        const auto* line = reinterpret_cast<const uint32_t*>(truth.constScanLine(picture.y + y)) + picture.x;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t a = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)], b = line[x];
            // Blue, green and red; the alpha byte is left out.
            for (int shift : { 0, 8, 16 })
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    }
    return worst;
}

TEST(RfbXvnc, everyEncodingTheServerOffersDrawsItsPixels)
{
    XvncServer server({ "640x480", {}, {} });
    REQUIRE_SERVER(server);
    QTemporaryDir dir;
    const QImage truth = showDesktopImage(server, dir, QSize(640, 480));
    ASSERT_EQ(truth.size(), QSize(640, 480));

    const std::vector<int32_t> pseudo { encoding::lastRect, encoding::extendedDesktopSize };
    // Only the two lists that may bring lossy JPEG get a tolerance; the others must match the
    // server's screen exactly.
    const struct {
        const char* name;
        std::vector<int32_t> encodings;
        int tolerance; // per colour channel
    } cases[] = {
        { "Raw", { encoding::raw }, 0 },
        { "CopyRect", { encoding::copyRect, encoding::raw }, 0 },
        { "RRE", { encoding::rre }, 0 },
        { "Hextile", { encoding::hextile }, 0 },
        { "ZRLE", { encoding::zrle }, 0 },
        { "Tight lossless", { encoding::tight, encoding::compressLevel0 + 6 }, 0 },
        { "Tight with JPEG", { encoding::tight, encoding::jpegQualityLevel0 + 9 }, 48 },
        { "default list", defaultFrameEncodings(), 48 },
    };
    // Each case gets a new connection, so no pixels drawn by an earlier encoding can make a later
    // one pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> encodings = c.encodings;
        encodings.insert(encodings.end(), pseudo.begin(), pseudo.end());
        Client client(server, encodings);
        ASSERT_TRUE(client.delegate.waitUntil([&] { return !client.delegate.updates.empty(); }));
        std::shared_ptr<const Picture> picture;
        // The first update need not have drawn the whole screen, so the picture is fetched again
        // on each poll until it matches. The width is checked before the pixels are compared.
        ASSERT_TRUE(eventually([&] {
            picture = client.framebuffer()->picture();
            return picture && picture->width == 640 && worstChannelDifference(*picture, truth) <= c.tolerance;
        }, 10s)) << "worst channel difference " << worstChannelDifference(*picture, truth);
        EXPECT_FALSE(client.delegate.endError());
    }
}

// Finds a monitor by its exact left edge; whole-number positions such as 1920 are exact in a
// double. If none is there, the result has zero width and height.
ScreenInfo screenAt(const std::vector<ScreenInfo>& screens, double x)
{
    for (const auto& s : screens)
        if (s.x == x)
            return s;
    return { 0, -1, -1, 0, 0 };
}

TEST(RfbXvnc, keepingOnlyTheRegionHoldsExactlyThePinnedMonitorWithTheServersPixels)
{
    XvncServer server({ "1920x1080", {}, {} });
    REQUIRE_SERVER(server);
    std::string error;
    // The monitor is added before the client connects, so the client meets a two-screen desktop
    // from the start.
    ASSERT_TRUE(addSecondMonitor(server.port(), &error)) << error;
    QTemporaryDir dir;
    const QImage truth = showDesktopImage(server, dir, QSize(3840, 1080));
    ASSERT_EQ(truth.size(), QSize(3840, 1080));

    // No JPEG quality level is listed, because the comparison below allows no difference at all.
    const std::vector<int32_t> lossless { encoding::tight, encoding::compressLevel0 + 6, encoding::copyRect,
        encoding::lastRect, encoding::extendedDesktopSize };
    Client client(server, lossless, std::nullopt, true);
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 2; }));
    EXPECT_TRUE(client.framebuffer()->picture()->area().isEmpty()) << "pixels kept before the region was set";
    const ScreenInfo second = screenAt(client.screens(), 1920);
    client.connection->setRegionOfInterest(
        std::array { int(second.x), int(second.y), int(second.width), int(second.height) });
    std::shared_ptr<const Picture> picture;
    ASSERT_TRUE(eventually([&] {
        picture = client.framebuffer()->picture();
        // The area is compared first: an empty picture would otherwise pass with a difference of
        // 0.
        return picture && picture->area() == Rect { 1920, 0, 1920, 1080 }
            && worstChannelDifference(*picture, truth) == 0;
    }, 10s)) << (picture ? worstChannelDifference(*picture, truth) : -1);
    // 1920 x 1080 is 2,073,600 pixels, half of the 3840 x 1080 desktop: the other monitor takes up
    // no memory in the picture.
    EXPECT_EQ(picture->pixels.size(), size_t(1920) * 1080);
    EXPECT_FALSE(client.delegate.endError());
}

TEST(RfbXvnc, twoMonitorsUnplugReplugAndSwap)
{
    XvncServer server({ "1920x1080", {}, {} });
    REQUIRE_SERVER(server);
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#208040" }), 0);
    Client client(server);
    ASSERT_TRUE(eventually([&] { return client.pixel(100, 100) == 0xFF208040u; }));
    ASSERT_EQ(client.screens().size(), 1u);
    const uint32_t first = client.screens()[0].id;

    // A second monitor exists only once a client asks for it.
    client.connection->setDesktopSize(3840, 1080, { { first, 0, 0, 1920, 1080 }, { first + 1, 1920, 0, 1920, 1080 } });
    // The number of screens and the framebuffer's width are awaited together, so the checks below
    // don't run on a half-applied change.
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 2 && client.framebuffer()->width() == 3840; }));
    EXPECT_EQ(screenAt(client.screens(), 0).id, first);
    EXPECT_EQ(screenAt(client.screens(), 1920).width, 1920);
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#c04020" }), 0);
    // x 3000 lies on the second monitor, which spans 1920 to 3839, so this proves that both halves
    // are being updated.
    ASSERT_TRUE(eventually([&] { return client.pixel(100, 100) == 0xFFC04020u && client.pixel(3000, 900) == 0xFFC04020u; }));

    // Unplug: one screen, then the framebuffer shrinks to it.
    ASSERT_EQ(server.runOnDisplay("xrandr", { "--output", "VNC-1", "--off" }), 0);
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 1 && client.framebuffer()->width() == 1920; }));
    EXPECT_EQ(client.screens()[0].id, first);
    EXPECT_EQ(client.framebuffer()->height(), 1080);

    // Re-plug: the monitor comes back at x 1920, under a new id.
    ASSERT_EQ(server.runOnDisplay("xrandr", { "--output", "VNC-1", "--mode", "1920x1080", "--pos", "1920x0" }), 0);
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 2 && client.framebuffer()->width() == 3840; }));
    const uint32_t replugged = screenAt(client.screens(), 1920).id;
    EXPECT_NE(replugged, first);
    EXPECT_EQ(screenAt(client.screens(), 0).id, first);

    // Swap: the first monitor moves right, the re-plugged one to the left.
    ASSERT_EQ(server.runOnDisplay("xrandr", { "--output", "VNC-1", "--pos", "0x0", "--output", "VNC-0", "--pos", "1920x0" }), 0);
    ASSERT_TRUE(eventually([&] {
        // One copy of the layout serves all three checks, so they can't mix the state before the
        // swap with the state after it.
        const auto s = client.screens();
        return s.size() == 2 && screenAt(s, 0).id == replugged && screenAt(s, 1920).id == first;
    }));
    EXPECT_EQ(client.framebuffer()->width(), 3840);
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#102030" }), 0);
    // A new colour at both far ends shows that updates still reach both monitors after the swap.
    EXPECT_TRUE(eventually([&] { return client.pixel(10, 10) == 0xFF102030u && client.pixel(3800, 1000) == 0xFF102030u; }));
    EXPECT_FALSE(client.delegate.endError());
}

TEST(RfbXvnc, continuousUpdatesOfTheSecondMonitorStillBringTheLayoutWhenItIsUnplugged)
{
    // Continuous updates cover only the second monitor and no request stands for the first; when the
    // framebuffer shrinks away from the region, the server must still say so, and when the monitor
    // comes back its pixels come again.
    XvncServer server({ "1920x1080", {}, {} });
    REQUIRE_SERVER(server);
    Client client(server);
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 1; }));
    const uint32_t first = client.screens()[0].id;
    // The first entry repeats the id the server reported, which keeps the existing monitor; first
    // + 1 only has to differ from it.
    client.connection->setDesktopSize(3840, 1080, { { first, 0, 0, 1920, 1080 }, { first + 1, 1920, 0, 1920, 1080 } });
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 2 && client.framebuffer()->width() == 3840; }));
    client.connection->setRegionOfInterest(std::array { 1920, 0, 1920, 1080 });
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#c04020" }), 0);
    // Shows that updates of the region arrive before the monitor is unplugged.
    ASSERT_TRUE(eventually([&] { return client.pixel(3000, 900) == 0xFFC04020u; }));

    ASSERT_EQ(server.runOnDisplay("xrandr", { "--output", "VNC-1", "--off" }), 0);
    // The region starts at x 1920, so it now lies wholly outside the 1920-pixel-wide framebuffer.
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 1 && client.framebuffer()->width() == 1920; }));
    ASSERT_EQ(server.runOnDisplay("xrandr", { "--output", "VNC-1", "--mode", "1920x1080", "--pos", "1920x0" }), 0);
    ASSERT_TRUE(eventually([&] { return client.screens().size() == 2 && client.framebuffer()->width() == 3840; }));
    // A colour not used before, so pixels left over from before the unplugging can't satisfy the
    // check.
    ASSERT_EQ(server.runOnDisplay("xsetroot", { "-solid", "#102030" }), 0);
    EXPECT_TRUE(eventually([&] { return client.pixel(3000, 900) == 0xFF102030u; }));
    EXPECT_FALSE(client.delegate.endError());
}

} // namespace
