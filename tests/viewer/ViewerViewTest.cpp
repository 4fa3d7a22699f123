// The picture and its input, on the offscreen platform, driven by a scripted connection.
#include "viewer/ViewerView.h"

#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "support/fakes/ScriptedConnection.h"
#include "support/rfb/StripedPicture.h"
#include "viewer/MonitorScaler.h"
#include "viewer/ViewerSession.h"

#include <QAction>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t green = 0xFF00FF00;
constexpr uint32_t blue = 0xFF0000FF;

// The two monitors stand side by side, so the framebuffer is 3840 × 1080 and a point on the second
// monitor has 1920 added to its x. The expected input coordinates below all rest on this offset.
const std::vector<rfb::ScreenInfo> twoMonitors {{1, 0, 0, 1920, 1080}, {2, 1920, 0, 1920, 1080}};

// Each test runs a real session and view against a scripted server. Framebuffer changes go in
// through `connection`, the view renders them, and what the user does comes back out as the calls
// in `connection->inputs`. The session is pinned to monitor index 1, counted from zero, so the
// right-hand monitor is what the tests expect to see and click.
class ViewerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mac mac = Mac::makeNew();
        mac.address = "mini.local";
        mac.user = "admin";
        session
            = std::make_unique<ViewerSession>(mac, 1, ViewerDependencies {&secrets, &log, server.factory()});
        session->signIn("admin", "pw", false);
        // There is a live connection to fetch only after signing in. The pointer does not own it,
        // and a new sign-in needs a new `live()` call, as the disconnect case in the last test
        // does.
        connection = server.live();
        connection->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);

        // No modifier held from an earlier test: the view reads the keyboard state when it takes the focus.
        QTest::keyRelease(&window, Qt::Key_Shift);
        window.resize(1280, 1000);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ViewerView(session.get());
        layout->addWidget(view);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The pixel positions in the tests depend on this exact size: 1920 × 1080 fits 1280 × 1000
        // at 2/3, giving a 1280 × 720 picture with bars of (1000 - 720) / 2 = 140 above and below.
        ASSERT_EQ(view->size(), QSize(1280, 1000));
        takeInputs(); // modifiers synchronised when the view took the focus
    }

    // Scripts a layout and one update painted with one colour per monitor, and waits for the picture.
    void showPicture(const std::vector<uint32_t>& colours)
    {
        // The colours go into the framebuffer before the update announces them, and the layout
        // goes before the update because an update with no layout draws nothing.
        connection->framebufferPtr->paint(colours);
        connection->sendLayout();
        connection->sendUpdate();
        // A failed assertion here leaves only this helper; the calling test carries on and will
        // fail at its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, 5000));
    }

    QRgb pixelAt(QPoint point) { return view->grab().toImage().pixel(point); }

    // Returns the calls recorded so far and leaves the list empty, so each check sees only what
    // happened since the last one. Tests also call it and drop the result to discard earlier
    // input.
    std::vector<InputCall> takeInputs() { return std::exchange(connection->inputs, {}); }

    // Members are destroyed in reverse order. The window, declared after the session, goes first
    // and takes the view with it as its child, so the view never outlives the session it points
    // to; the session in turn goes before the server, log and secrets it was given.
    FakeSecretStore secrets;
    RecordingSystemLog log;
    ScriptedServer server;
    std::unique_ptr<ViewerSession> session;
    ScriptedConnection* connection = nullptr;
    QWidget window;
    ViewerView* view = nullptr;
};

TEST_F(ViewerViewTest, ShowsOnlyThePinnedMonitorLetterBoxedOnBlack)
{
    showPicture({red, green});
    // 1920 × 1080 in 1280 × 1000: the picture spans y 140 … 860.
    EXPECT_EQ(pixelAt({640, 500}), QRgb(green));
    EXPECT_EQ(pixelAt({5, 145}), QRgb(green));
    EXPECT_EQ(pixelAt({640, 60}), qRgb(0, 0, 0));
    EXPECT_EQ(pixelAt({640, 940}), qRgb(0, 0, 0));
    // One grab serves the whole row, as each `pixelAt` would render the view again. Pure green has
    // no red at all, so even a slight blend with the red monitor on the left gives a red value
    // above 0.
    const QImage image = view->grab().toImage();
    // Not even smooth scaling at the picture's left edge may pick up the neighbouring monitor.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(qRed(image.pixel(x, 500)), 0) << "the first monitor leaks in at x " << x;
}

TEST_F(ViewerViewTest, KeepsNoPictureOnceItIsDrawn)
{
    // What it draws again is its scaled copy: a picture kept would make the connection set up
    // another whole framebuffer for the next update.
    showPicture({red, green});
    // Reading a pixel forces the view to draw, so the picture has been used before its lifetime is
    // checked.
    EXPECT_EQ(pixelAt({640, 500}), QRgb(green));
    // Only a weak reference is kept, so the test does not hold the picture itself. Once the fake
    // framebuffer drops its own reference, the pointer expires only if neither the view nor the
    // session still holds one.
    const std::weak_ptr<const rfb::Picture> drawn = connection->framebufferPtr->picture();
    connection->framebufferPtr->setPicture(nullptr);
    EXPECT_TRUE(drawn.expired());
    EXPECT_EQ(pixelAt({640, 500}), QRgb(green));
}

TEST_F(ViewerViewTest, EveryPixelIsPaintedWhenThePictureEndsPartWayThroughAPixel)
{
    // The view is opaque: whatever a frame leaves unpainted would show the frame before. Sizes whose
    // picture edges fall inside a pixel, across and along the letter-box.
    showPicture({red, green});
    // For example, 1000 × 1000 gives a picture 562.5 high, from y 218.75 to 781.25, with both
    // edges inside a pixel. At 1280 × 719 the height is the limit: the picture is about 1278.2
    // wide and the bars at the sides are less than one pixel.
    for (const QSize size : {QSize(1000, 1000), QSize(1001, 777), QSize(1280, 719), QSize(777, 1001)}) {
        view->resize(size);
        QImage device(size, QImage::Format_RGB32);
        // Magenta appears neither in the picture nor in the bars, so a pixel that still has it was
        // never painted.
        device.fill(Qt::magenta);
        view->render(&device);
        // Walking down three columns finds an unpainted horizontal seam at the top or bottom edge
        // of the picture; the loop after it walks along three rows and finds vertical seams at the
        // sides.
        for (int y = 0; y < size.height(); ++y)
            for (int x : {0, size.width() / 2, size.width() - 1})
                ASSERT_NE(device.pixel(x, y), qRgb(255, 0, 255)) << size.width() << "x" << size.height()
                                                                  << " left unpainted at " << x << ", " << y;
        for (int x = 0; x < size.width(); ++x)
            for (int y : {0, size.height() / 2, size.height() - 1})
                ASSERT_NE(device.pixel(x, y), qRgb(255, 0, 255)) << size.width() << "x" << size.height()
                                                                  << " left unpainted at " << x << ", " << y;
    }
}

TEST_F(ViewerViewTest, IsSharpOnHighDensityScreens)
{
    // Slot 1 holds one-pixel columns, alternately white and black. A view whose device pixels are
    // exactly the monitor's, at two and at one and a half device pixels per point: every column must
    // survive.
    connection->framebufferPtr->setPicture(rfbtest::stripedPicture());
    connection->sendLayout();
    connection->sendUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, 5000));
    for (const double ratio : {2.0, 1.5}) {
        // The view is 960 × 540 points at ratio 2 and 1280 × 720 at ratio 1.5. Both times that
        // makes 1920 × 1080 device pixels, one for each monitor pixel, with no bars and no scaling
        // needed.
        view->resize(QSize(int(1920 / ratio), int(1080 / ratio)));
        QImage device(QSize(1920, 1080), QImage::Format_RGB32);
        device.setDevicePixelRatio(ratio);
        view->render(&device);
        // Each column is compared exactly: even ones must be 255 and odd ones 0. Scaling to points
        // first and enlarging afterwards would mix neighbouring columns into grey.
        for (int x = 0; x < 1920; x += 1)
            ASSERT_EQ(qRed(device.pixel(x, 500)), (x % 2) ? 0 : 255)
                << "blurred at device column " << x << " at " << ratio << " pixels per point";
    }
}

// Records the areas the view paints.
class PaintedAreas : public QObject {
public:
    // The filter sees each event before the widget does. Qt removes it when this object is
    // destroyed, so a recorder can be made afresh in each round of a loop.
    explicit PaintedAreas(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    // Adds up the regions of all paint events since construction. Returning false lets the event
    // go on to the widget, which still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The view, 1280 × 1000 with the right monitor at 2/3 scale, shows what scaling all of it gives, bar the
// filter's rounding.
void expectShowsWholeScaleOf(QWidget* view, const rfb::Picture& picture)
{
    // A fresh scaler has no earlier result to build on, so it gives the reference that the view's
    // piecemeal updates are held against.
    MonitorScaler whole;
    whole.scale(picture, QRect(1920, 0, 1920, 1080), QSize(1280, 720));
    const QImage shown = view->grab().toImage();
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const QRgb a = shown.pixel(x, 140 + y), b = whole.image().pixel(x, y);
            // The limit is on the sum of the three channel differences, so one step of rounding in
            // each of red, green and blue passes, while a shifted or stale pixel in these patterns
            // would usually exceed it.
            ASSERT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 3)
                << "at " << x << "," << y;
        }
}

TEST_F(ViewerViewTest, ASmallChangeIsScaledAndPaintedAloneAndLooksAsIfTheWholePictureWereScaled)
{
    // Both patterns change from pixel to pixel, so a box scaled with the wrong offset would show.
    // Blue is 0 in `before` and 255 in `after`, so the centre of the box differs in every round.
    const auto before = [](int x, int y) { return 0xFF000000u | uint32_t(x * 7 % 256) << 16 | uint32_t(y * 3 % 256) << 8; };
    const auto after = [](int x, int y) { return 0xFF0000FFu | uint32_t(y * 5 % 256) << 16 | uint32_t(x % 256) << 8; };
    connection->framebufferPtr->paint({red, green});
    connection->framebufferPtr->paintArea({1920, 0, 1920, 1080}, before);
    connection->sendLayout();
    connection->sendUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, 5000));
    // A 200 × 100 box at 500, 300 of the monitor: at 2/3 scale it covers x 333 … 467, y 340 … 407.
    for (int round = 0; round < 3; ++round) {
        // The centre of the box is at 600, 350 of the monitor: 600 × 2/3 = 400 across, and 350 ×
        // 2/3 + 140 = 373 down. The grab must come before the recorder is made, since grabbing
        // sends the view a paint event of its own.
        const QRgb boxCentre = view->grab().toImage().pixel(400, 373);
        QCoreApplication::processEvents(); // the paints of the round before
        PaintedAreas areas(view);
        // The rounds paint `after`, `before`, `after`, so the box really changes each time and the
        // final comparison is made with a box that differs from what surrounds it.
        const auto paint = round % 2 ? before : after;
        connection->framebufferPtr->paintArea({1920 + 500, 300, 200, 100}, paint);
        connection->sendUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !areas.painted.isEmpty(); }, 5000));
        QCoreApplication::processEvents(); // every paint the update asks for
        // Taken before the next grab, which would paint the whole view and be recorded as well.
        const QRect painted = areas.painted.boundingRect();
        // The allowed area runs over x 330 … 470 and y 337 … 410, three pixels beyond the scaled
        // box on each side. That leaves room for the filter to reach over the edges, but fails if
        // the whole picture is repainted.
        EXPECT_TRUE(QRect(330, 337, 141, 74).contains(painted)) << painted.x() << "," << painted.y() << " "
                                                               << painted.width() << "x" << painted.height();
        EXPECT_NE(view->grab().toImage().pixel(400, 373), boxCentre);
    }
    expectShowsWholeScaleOf(view, *connection->framebufferPtr->picture());
}

TEST_F(ViewerViewTest, AChangeInsideAOneColourMonitorLooksAsIfTheWholePictureWereScaled)
{
    // The monitor is known to be one colour, so the view fills it; a box then changes inside it, and
    // the fill around the box must stay whole while the box's pixels are scaled.
    connection->framebufferPtr->paint({red, green});
    connection->sendLayout();
    connection->sendUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, 5000));
    // The grab makes sure the one-colour picture has been drawn before the box changes, so the
    // update starts from the filled state.
    const QRgb greenShown = view->grab().toImage().pixel(640, 500);
    ASSERT_EQ(greenShown, QRgb(green));
    QCoreApplication::processEvents();
    PaintedAreas areas(view);
    connection->framebufferPtr->paintArea({1920 + 500, 300, 200, 100},
        [](int x, int y) { return 0xFF0000FFu | uint32_t(y * 5 % 256) << 16 | uint32_t(x % 256) << 8; });
    connection->sendUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !areas.painted.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    expectShowsWholeScaleOf(view, *connection->framebufferPtr->picture());
}

TEST_F(ViewerViewTest, ALayoutChangeShowsBlackUntilTheNextUpdate)
{
    showPicture({red, green});
    // The spy must exist before the layout is sent, or the signal could come before anything
    // listens. Waiting on it also runs the event loop that delivers the layout.
    QSignalSpy applied(session.get(), &ViewerSession::layoutApplied);
    connection->sendLayout();
    ASSERT_TRUE(applied.wait(5000));
    QTest::qWait(100); // not even the deferred render brings the old picture back
    EXPECT_FALSE(view->hasPicture());
    EXPECT_EQ(pixelAt({640, 500}), qRgb(0, 0, 0));
    connection->sendUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, 5000));
}

TEST_F(ViewerViewTest, TheLastUpdateOfABurstIsShown)
{
    showPicture({red, green});
    // Processing events after each delivery lets the view start work on one colour before the next
    // arrives. Red and blue alternate and no update follows the last blue, so a view that dropped
    // an update while busy would stay on an older colour.
    for (const uint32_t colour : {red, blue, red, blue}) {
        connection->framebufferPtr->paint({red, colour});
        connection->sendUpdate();
        connection->waitUntilDelivered();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelAt({640, 500}) == QRgb(blue); }, 2000));
}

TEST_F(ViewerViewTest, WhileAnUpdateIsDrawnWhatIsShownStaysAndItsEndIsRendered)
{
    showPicture({red, green});
    // While the framebuffer says it is being drawn, its new blue content must not be shown,
    // although an update was delivered. The view has to keep the green it already scaled.
    connection->framebufferPtr->setDrawing(true);
    connection->framebufferPtr->paint({red, blue});
    connection->sendUpdate();
    connection->waitUntilDelivered();
    QCoreApplication::processEvents();
    EXPECT_EQ(pixelAt({640, 500}), QRgb(green));
    // A new size cannot be scaled from the framebuffer now: the picture at hand is stretched to it.
    window.resize(960, 750);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(960, 750); }, 5000));
    // At 960 × 750 the scale is 1/2, so the picture is 960 × 540 and its centre is at 480, 375.
    EXPECT_EQ(pixelAt({480, 375}), QRgb(green));
    // Drawing must be marked as ended before the update is sent, so that this update finds a
    // framebuffer it may read.
    connection->framebufferPtr->setDrawing(false);
    connection->sendUpdate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelAt({480, 375}) == QRgb(blue); }, 5000));
}

TEST_F(ViewerViewTest, UpdatesBeforeAnyLayoutDrawNothing)
{
    connection->framebufferPtr->paint({red, green});
    connection->sendUpdate();
    connection->waitUntilDelivered();
    // That nothing happens cannot be waited for as a condition, so a fixed time is given in which
    // a deferred render would have run.
    QTest::qWait(100);
    EXPECT_FALSE(view->hasPicture());
}

TEST_F(ViewerViewTest, ClicksLandInThePinnedMonitorAndClampAtItsEdges)
{
    showPicture({red, green});
    takeInputs();
    // The view point maps to 640 × 1.5 + 1920 = 2880 and (500 - 140) × 1.5 = 540.
    QTest::mousePress(view, Qt::LeftButton, {}, {640, 500});
    QTest::mouseRelease(view, Qt::LeftButton, {}, {640, 500});
    QTest::mouseClick(view, Qt::RightButton, {}, {0, 20}); // the black bar above the left corner
    // x 1280 is one past the last column and maps to 1920 within the monitor, clamped to 1919, so
    // 3839 in the framebuffer. y 999 maps to 1288.5 and is clamped to 1079.
    QTest::mouseClick(view, Qt::MiddleButton, {}, {1280, 999}); // the right edge and the bar below
    QTest::mouseClick(view, Qt::BackButton, {}, {1280, 999}); // no number in the protocol: not sent
    QTest::mouseClick(view, Qt::ForwardButton, {}, {1280, 999});
    const auto left = uint32_t(rfb::MouseButton::left);
    const auto right = uint32_t(rfb::MouseButton::right);
    const auto middle = uint32_t(rfb::MouseButton::middle);
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {
            {"buttonDown", left, 2880, 540},
            {"buttonUp", left, 2880, 540},
            {"buttonDown", right, 1920, 0},
            {"buttonUp", right, 1920, 0},
            {"buttonDown", middle, 3839, 1079},
            {"buttonUp", middle, 3839, 1079},
        }));
}

TEST_F(ViewerViewTest, PlainMovesOnlyWhileTheWindowIsActiveDragsAlways)
{
    showPicture({red, green});
    takeInputs();
    // The event is built by hand so that the held buttons can be chosen freely, without a press
    // that would itself be recorded.
    const auto move = [&](QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(
            QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    move({640, 500}, Qt::NoButton);
    EXPECT_EQ(takeInputs(), (std::vector<InputCall> {{"move", 0, 2880, 540}}));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Here x is 100 × 1.5 + 1920 = 2070. With another window active, a move without buttons is
    // dropped, while a drag with the left or right button still goes through.
    move({100, 500}, Qt::NoButton);
    EXPECT_TRUE(takeInputs().empty());
    move({100, 500}, Qt::LeftButton);
    move({100, 500}, Qt::RightButton);
    move({100, 500}, Qt::MiddleButton); // drags with further buttons move nothing
    EXPECT_EQ(takeInputs(), (std::vector<InputCall> {{"move", 0, 2070, 540}, {"move", 0, 2070, 540}}));
}

TEST_F(ViewerViewTest, BeforeAnyMonitorIsChosenPointerEventsDoNothingButKeysGo)
{
    QTest::mouseClick(view, Qt::LeftButton, {}, {640, 500});
    QTest::keyClick(view, Qt::Key_A);
    const std::vector<InputCall> inputs = takeInputs();
    // Without this check the loop below would pass on an empty list and prove nothing about the
    // keys.
    ASSERT_FALSE(inputs.empty());
    for (const InputCall& call : inputs)
        EXPECT_TRUE(call.what == "keyDown" || call.what == "keyUp") << call.what;
}

TEST_F(ViewerViewTest, WheelTurnsGoToThePointerPosition)
{
    showPicture({red, green});
    takeInputs();
    // Angles are in eighths of a degree, so 120 is one notch of a common wheel. -360 gives three
    // steps down, the small turn of 15 still gives one step up, and a positive horizontal angle
    // means left.
    const auto wheel = [&](QPoint pixel, QPoint angle) {
        QWheelEvent event(QPointF(640, 500), view->mapToGlobal(QPointF(640, 500)), pixel, angle, Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    wheel({}, {0, -360});
    wheel({0, 4}, {0, 15});
    wheel({}, {120, 0});
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {
            {"wheel", uint32_t(rfb::WheelDirection::down), 2880, 540, 3},
            {"wheel", uint32_t(rfb::WheelDirection::up), 2880, 540, 1},
            {"wheel", uint32_t(rfb::WheelDirection::left), 2880, 540, 1},
        }));
}

// A pointer move to `at`, as the window system sends it.
void movePointer(QWidget* view, QPointF at)
{
    QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

TEST_F(ViewerViewTest, OverThePictureTheCursorIsTheRemotePointerScaledWithItsHotspot)
{
    showPicture({red, green});
    // 12 × 9 with its hotspot at (3, 6): blue, its first column transparent.
    rfb::Cursor shape {12, 9, 3, 6, std::vector<uint32_t>(12 * 9, 0xFF0000FFu)};
    // Clears the alpha of the first pixel in each row, which makes the left column transparent.
    for (int y = 0; y < 9; ++y)
        shape.pixels[size_t(y) * 12] = 0;
    connection->sendCursor(shape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->cursor() != nullptr; }, 5000));
    movePointer(view, {640, 500});
    ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    // 1920 pixels across 1280 points: two thirds of a point each.
    EXPECT_EQ(view->cursor().pixmap().size(), QSize(8, 6));
    // The hotspot is scaled like the shape: (3, 6) × 2/3 = (2, 4). If it were left unscaled,
    // clicks would land beside the tip that the user sees.
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(2, 4));
    QImage image = view->cursor().pixmap().toImage();
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 0, 255));
    // The left column of the scaled shape covers one and a half source columns, of which one is
    // transparent. An even average gives an alpha of about 85, so it must stay mostly transparent.
    EXPECT_LT(qAlpha(image.pixel(0, 3)), 128);

    movePointer(view, {640, 60}); // the black bar above the picture: the desktop's own arrow
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

    window.resize(1920, 1200); // one point per pixel: the shape as it came
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->width() == 1920; }, 5000));
    movePointer(view, {960, 600});
    ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().pixmap().size(), QSize(12, 9));
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(3, 6));
    image = view->cursor().pixmap().toImage();
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    // A new shape while the pointer rests over the picture shows at once, where the last move left it.
    connection->sendCursor(rfb::Cursor {20, 10, 0, 0, std::vector<uint32_t>(20 * 10, 0xFF00FF00u)});
    // The earlier shape is still set, so a check for null would pass at once; the width of 20
    // tells the new shape from the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->cursor() && session->cursor()->width == 20; }, 5000));
    ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().pixmap().size(), QSize(20, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewerViewTest, AnEmptyRemotePointerIsASmallDot)
{
    showPicture({red, green});
    // Two kinds of emptiness: a shape with no size, and a 16 × 16 one whose pixels are white but
    // fully transparent. The second is recognised only by looking at the alpha values.
    for (const rfb::Cursor& empty :
        {rfb::Cursor {}, rfb::Cursor {16, 16, 8, 8, std::vector<uint32_t>(16 * 16, 0x00FFFFFFu)}}) {
        connection->sendCursor(empty);
        connection->waitUntilDelivered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->cursor() && session->cursor()->width == empty.width; }, 5000));
        movePointer(view, {640, 500});
        ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(view->cursor().pixmap().size(), QSize(5, 5));
        // The hotspot is the middle pixel of the 5 × 5 dot, so the dot marks the exact point of a
        // click.
        EXPECT_EQ(view->cursor().hotSpot(), QPoint(2, 2));
        const QImage dot = view->cursor().pixmap().toImage();
        EXPECT_EQ(dot.pixel(2, 2), qRgb(0, 0, 0));
        EXPECT_LT(qAlpha(dot.pixel(0, 0)), 64); // round
    }
}

// A key press and release of one keysym.
std::vector<InputCall> keyStroke(uint32_t keysym)
{
    return {{"keyDown", keysym}, {"keyUp", keysym}};
}

// X11 gives Shift+Tab a keysym of its own, ISO_Left_Tab, so Tab and Backtab are expected as
// different values.
constexpr uint32_t tabKeysym = 0xff09;
constexpr uint32_t isoLeftTabKeysym = 0xfe20;
constexpr uint32_t capsLockKeysym = 0xffe5;

TEST_F(ViewerViewTest, TabAndWouldBeShortcutsReachTheRemoteMac)
{
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(save);
    QSignalSpy triggered(save, &QAction::triggered);
    // Gives Tab somewhere to go: without a second widget that takes focus, the view would keep the
    // focus even if it let Qt handle the key.
    auto* neighbour = new QPushButton("neighbour", &window);
    window.layout()->addWidget(neighbour);
    view->setFocus();
    const rfb::ModifierKeyCodes codes = connection->modifierCodes;

    QTest::keyClick(view, Qt::Key_Tab);
    // QTest presses and releases the named modifier around the key, which is why the expected list
    // has Shift, and later Control, on either side.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 0);

    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {{"keyDown", tabKeysym}, {"keyUp", tabKeysym}, {"keyDown", codes.shift},
            {"keyDown", isoLeftTabKeysym}, {"keyUp", isoLeftTabKeysym}, {"keyUp", codes.shift},
            {"keyDown", codes.control}, {"keyDown", 's'}, {"keyUp", 's'}, {"keyUp", codes.control}}));
}

TEST_F(ViewerViewTest, SuperWAndSuperQStayLocalSuperCAndSuperShiftWGoRemote)
{
    QSignalSpy close(view, &ViewerView::closeRequested);
    QSignalSpy quit(view, &ViewerView::quitRequested);
    const uint32_t command = connection->modifierCodes.command;
    const uint32_t shift = connection->modifierCodes.shift;

    // Command is already down at the remote when W arrives, so it must still be released there;
    // only the W is held back, both its press and its release. The same goes for Q.
    QTest::keyClick(view, Qt::Key_W, Qt::MetaModifier);
    EXPECT_EQ(close.count(), 1);
    QTest::keyClick(view, Qt::Key_Q, Qt::MetaModifier);
    EXPECT_EQ(quit.count(), 1);
    // Only the Command key itself went to the remote Mac.
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {
            {"keyDown", command}, {"keyUp", command}, {"keyDown", command}, {"keyUp", command}}));

    QTest::keyClick(view, Qt::Key_C, Qt::MetaModifier);
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {{"keyDown", command}, {"keyDown", 'c'}, {"keyUp", 'c'}, {"keyUp", command}}));

    // With Shift added the combination is no longer the local one, so no further close is
    // requested and the W is sent on.
    QTest::keyClick(view, Qt::Key_W, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {{"keyDown", shift}, {"keyDown", command}, {"keyDown", 'w'}, {"keyUp", 'w'},
            {"keyUp", command}, {"keyUp", shift}}));
}

TEST_F(ViewerViewTest, ModifierKeysSendOnlyTheirOwnChange)
{
    const rfb::ModifierKeyCodes codes = connection->modifierCodes;
    QTest::keyPress(view, Qt::Key_Shift);
    // QTest also presses and releases the modifiers named in its last argument, so some changes
    // reach the view twice. The expected list has each change once.
    QTest::keyPress(view, Qt::Key_Control, Qt::ShiftModifier);
    QTest::keyRelease(view, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyRelease(view, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyPress(view, Qt::Key_Alt);
    QTest::keyRelease(view, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(view, Qt::Key_CapsLock);
    QTest::keyRelease(view, Qt::Key_CapsLock);
    std::vector<InputCall> expected {{"keyDown", codes.shift}, {"keyDown", codes.control},
        {"keyUp", codes.control}, {"keyUp", codes.shift}, {"keyDown", codes.option}, {"keyUp", codes.option}};
    for (const InputCall& call : keyStroke(capsLockKeysym))
        expected.push_back(call);
    EXPECT_EQ(takeInputs(), expected);
}

// A key event as X11 delivers it through Qt's xcb platform: scan code, keysym and the modifiers held
// before the event.
void sendNativeKey(QWidget* to, QEvent::Type type, int key, quint32 scanCode, quint32 keysym,
    Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    // The keysym travels as the native virtual key, next to the scan code. QTest's own key
    // functions set neither, so tests that depend on them go through here.
    QKeyEvent event(type, key, modifiers, scanCode, keysym, 0, text);
    QApplication::sendEvent(to, &event);
}

constexpr quint32 shiftScanCode = 50;
constexpr quint32 aScanCode = 38;
constexpr quint32 shiftKeysym = 0xffe1;

TEST_F(ViewerViewTest, AReleaseSendsTheKeysymItsPressSent)
{
    const uint32_t shift = connection->modifierCodes.shift;
    // Shift+A pressed, then Shift released before A: X11 reports the A release as "a".
    sendNativeKey(view, QEvent::KeyPress, Qt::Key_Shift, shiftScanCode, shiftKeysym, Qt::NoModifier);
    // Between this press and its release the keysym changes from 'A' to 'a', while the scan code
    // and the Qt key stay the same. Sending 'a' up would leave 'A' held down on the remote Mac.
    sendNativeKey(view, QEvent::KeyPress, Qt::Key_A, aScanCode, 'A', Qt::ShiftModifier, "A");
    sendNativeKey(view, QEvent::KeyRelease, Qt::Key_Shift, shiftScanCode, shiftKeysym, Qt::ShiftModifier);
    sendNativeKey(view, QEvent::KeyRelease, Qt::Key_A, aScanCode, 'a', Qt::NoModifier, "a");
    EXPECT_EQ(takeInputs(),
        (std::vector<InputCall> {{"keyDown", shift}, {"keyDown", 'A'}, {"keyUp", shift}, {"keyUp", 'A'}}));

    // An auto-repeating key sends its first keysym again; a release whose press was not seen sends nothing.
    sendNativeKey(view, QEvent::KeyPress, Qt::Key_A, aScanCode, 'a', Qt::NoModifier, "a");
    sendNativeKey(view, QEvent::KeyPress, Qt::Key_A, aScanCode, 'A', Qt::ShiftModifier, "A");
    sendNativeKey(view, QEvent::KeyRelease, Qt::Key_A, aScanCode, 'A', Qt::ShiftModifier, "A");
    sendNativeKey(view, QEvent::KeyRelease, Qt::Key_A, aScanCode, 'a', Qt::NoModifier, "a");
    EXPECT_EQ(takeInputs(), (std::vector<InputCall> {{"keyDown", 'a'}, {"keyDown", 'a'}, {"keyUp", 'a'}}));
}

TEST_F(ViewerViewTest, EverythingHeldIsReleasedWhenTheKeyboardGoesTheWindowClosesOrTheConnectionEnds)
{
    showPicture({red, green});
    const uint32_t shift = connection->modifierCodes.shift;
    const auto middle = uint32_t(rfb::MouseButton::middle);
    // Each ending is a way to lose the keyboard or the connection, run in turn on the same view.
    // The lambdas capture by reference, so the one that reconnects can replace `connection` for
    // the checks that follow.
    const std::vector<std::pair<const char*, std::function<void()>>> endings {
        {"focus to another window",
            [&] {
                auto* other = new QWidget;
                other->setAttribute(Qt::WA_DeleteOnClose);
                other->show();
                other->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(other));
                other->close();
            }},
        {"window hidden", [&] { window.hide(); }},
        {"disconnect",
            [&] {
                // The releases go to the connection that is ending, so its recorded inputs are
                // copied into the new one, where `takeInputs` finds them. This case comes last, as
                // the test sends no layout on the new connection.
                session->disconnectFromMac();
                session->signIn("admin", "pw", false);
                connection = server.live();
                connection->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);
                connection->inputs = server.inputsOfTheLastEnded;
            }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        // Drops whatever showing and activating the window caused, so that the count of three
        // below covers just Shift, A and the middle button.
        takeInputs();
        sendNativeKey(view, QEvent::KeyPress, Qt::Key_Shift, shiftScanCode, shiftKeysym, Qt::NoModifier);
        sendNativeKey(view, QEvent::KeyPress, Qt::Key_A, aScanCode, 'A', Qt::ShiftModifier, "A");
        QTest::mousePress(view, Qt::MiddleButton, {}, {640, 500});
        ASSERT_EQ(takeInputs().size(), 3u);
        end();
        // The order matters: the ordinary key goes up first, then the button at its last position,
        // and the modifier last, so that A and the button are released with Shift still down, as
        // they were pressed.
        EXPECT_EQ(takeInputs(),
            (std::vector<InputCall> {{"keyUp", 'A'}, {"buttonUp", middle, 2880, 540}, {"keyUp", shift}}));
        // A later release of what was let go sends nothing more.
        sendNativeKey(view, QEvent::KeyRelease, Qt::Key_A, aScanCode, 'a', Qt::NoModifier, "a");
        QTest::mouseRelease(view, Qt::MiddleButton, {}, {640, 500});
        for (const InputCall& call : takeInputs())
            EXPECT_NE(call.what, "keyUp") << call;
    }
}

} // namespace
