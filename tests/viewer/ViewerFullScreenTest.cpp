// Full screen on one local monitor, on the offscreen platform with three monitors (see three-screens.json):
// F11 and the View menu fill the monitor the window is on with the picture alone, 1:1 where the monitor's
// device pixels equal the remote monitor's size.
#include "viewer/ViewerWindow.h"

#include "store/MacStore.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "support/fakes/ScriptedConnection.h"
#include "support/rfb/StripedPicture.h"
#include "viewer/FullScreenGroup.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerSession.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ViewerFullScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 3) << "needs the three-monitor offscreen configuration";
        ASSERT_EQ(screens[2]->name(), "retina");
        store = std::make_unique<MacStore>(listFile.options());
        Mac mac = store->addMac();
        mac.name = "Mac mini";
        mac.address = "mini.local";
        mac.user = "admin";
        store->updateMac(mac);
        secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");

        topLevel = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(topLevel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new ViewerWindow(*store, mac.id, 1, ViewerDependencies {&secrets, &log, server.factory()}));
        ScriptedConnection* c = server.live();
        c->framebufferPtr = std::make_shared<FakeFramebuffer>(
            3840, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}, {2, 1920, 0, 1920, 1080}});
        c->framebufferPtr->setPicture(rfbtest::stripedPicture());
        c->sendLayout();
        c->sendUpdate();
    }

    QWidget* picture() const { return topLevel->findChild<QWidget*>("viewerPicture"); }
    QWidget* menuBar() const { return topLevel->findChild<QWidget*>("viewerMenuBar"); }

    // Opens the window in the middle of `screen`, smaller than the screen.
    void openOn(QScreen* screen)
    {
        const QRect area = screen->geometry();
        const QSize size = (area.size() * 5 / 6).expandedTo(topLevel->minimumSizeHint());
        const QRect geometry(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
        topLevel->setGeometry(geometry);
        topLevel->show();
        topLevel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(topLevel.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->screen() == screen; }, 5000));
        ASSERT_TRUE(area.contains(topLevel->geometry()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase() == Phase::live(); }, 5000));
    }
    ViewerSession* session() const { return topLevel->findChild<ViewerContent*>()->session(); }

    // The window drawn at its monitor's density, in device pixels. (The offscreen platform's own screen
    // grab gives logical pixels on a high-density monitor.)
    QImage devicePixels() const { return topLevel->grab().toImage(); }
    // Whether every device pixel column of one row alternates white and black: drawn 1:1.
    static bool unscaled(const QImage& image)
    {
        if (image.width() != 1920 || image.height() != 1080)
            return false;
        for (int x = 0; x < 1920; ++x)
            if (qRed(image.pixel(x, 500)) != ((x % 2) ? 0 : 255))
                return false;
        return true;
    }

    TemporaryListFile listFile;
    std::unique_ptr<MacStore> store;
    FakeSecretStore secrets;
    RecordingSystemLog log;
    ScriptedServer server;
    std::unique_ptr<QWidget> topLevel;
};

class FullScreenOnMonitorTest : public ViewerFullScreenTest, public ::testing::WithParamInterface<const char*> { };

// Both local monitors have 1920 × 1080 device pixels: one at one device pixel per point, one at two.
TEST_P(FullScreenOnMonitorTest, F11FillsTheMonitorTheWindowIsOnAndDrawsAnEqualMonitorOneToOne)
{
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* screen
            = *std::find_if(screens.begin(), screens.end(), [&](QScreen* s) { return s->name() == GetParam(); });
        openOn(screen);
        EXPECT_TRUE(menuBar()->isVisible());
        EXPECT_FALSE(unscaled(devicePixels()));

        QTest::keyClick(picture(), Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() == screen->geometry(); }, 5000))
            << "not on the monitor it was on";
        EXPECT_TRUE(topLevel->isFullScreen());
        EXPECT_EQ(topLevel->screen(), screen);
        EXPECT_FALSE(menuBar()->isVisible());
        EXPECT_EQ(picture()->size(), screen->size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return unscaled(devicePixels()); }, 5000)) << "the picture is scaled";
        EXPECT_TRUE(server.live()->inputs.empty()) << "F11 went to the remote Mac";

        QTest::keyClick(picture(), Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() != screen->geometry(); }, 5000));
        EXPECT_FALSE(topLevel->isFullScreen());
        EXPECT_TRUE(menuBar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Local, FullScreenOnMonitorTest, ::testing::Values("monitor", "retina"),
    [](const auto& info) { return std::string(info.param); });

TEST_F(ViewerFullScreenTest, FullScreenTakesTheKeyboardUntilItEndsOrTheWindowLosesTheFocus)
{
    openOn(QGuiApplication::screens().front());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr); // a window like any other
    QTest::keyClick(picture(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isFullScreen(); }, 5000));
    EXPECT_EQ(QWidget::keyboardGrabber(), picture());

    // Another window takes the focus: the desktop has its keys back, until the viewer is active again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    topLevel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(topLevel.get()));
    EXPECT_EQ(QWidget::keyboardGrabber(), picture());

    // The connection ends: the notice's buttons need the keyboard.
    server.live()->sendState(rfb::Status::disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase().kind() == Phase::Kind::closed; }, 5000));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    topLevel->findChild<ViewerContent*>()->reopened();
    EXPECT_EQ(QWidget::keyboardGrabber(), picture());

    // F11 still leaves, and the grab goes with full screen.
    QTest::keyClick(picture(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isFullScreen(); }, 5000));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(ViewerFullScreenTest, TheViewMenuEntryTogglesFullScreenAndShowsItsState)
{
    QScreen* laptop = QGuiApplication::screens().front();
    openOn(laptop);
    auto* action = topLevel->findChild<QAction*>("fullScreenAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Full Screen");
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() == laptop->geometry(); }, 5000));
    EXPECT_TRUE(topLevel->isFullScreen());
    EXPECT_TRUE(action->isChecked());
    // A smaller local monitor: the remote monitor is scaled to fit, letter-boxed.
    EXPECT_EQ(picture()->size(), laptop->size());
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() != laptop->geometry(); }, 5000));
    EXPECT_FALSE(topLevel->isFullScreen());
    EXPECT_FALSE(action->isChecked());
}

TEST_F(ViewerFullScreenTest, FullScreenOnListsTheLocalMonitorsByNameAndSizeAndFillsTheChosenOne)
{
    openOn(QGuiApplication::screens().front());
    auto* menu = topLevel->findChild<QMenu*>("fullScreenOnMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Full Screen On");
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->text());
    // Left to right, each in its own pixels (the dense one has 1920 × 1080 of them in 960 × 540 points).
    EXPECT_EQ(entries, (QStringList {QString::fromUtf8("laptop (1280 × 800)"), QString::fromUtf8("monitor (1920 × 1080)"),
                           QString::fromUtf8("retina (1920 × 1080)")}));
    QScreen* retina = QGuiApplication::screens()[2];
    topLevel->findChild<QAction*>("fullScreenOn-retina")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() == retina->geometry(); }, 5000));
    EXPECT_TRUE(topLevel->isFullScreen());
    EXPECT_EQ(topLevel->screen(), retina);
    // Not opened with its other screens: nothing to leave together, and F11 leaves this one alone.
    EXPECT_FALSE(topLevel->findChild<QAction*>("leaveAllFullScreenAction")->isEnabled());
    QTest::keyClick(picture(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isFullScreen(); }, 5000));
}

TEST_F(ViewerFullScreenTest, LeaveAllFullScreenLeavesEveryWindowOfItsGroupAndThenTheGroupEnds)
{
    openOn(QGuiApplication::screens().front());
    QWidget other;
    other.resize(400, 300);
    other.show();
    auto* group = new FullScreenGroup;
    QSignalSpy ended(group, &FullScreenGroup::ended);
    auto* content = topLevel->findChild<ViewerContent*>();
    content->setFullScreenGroup(group);
    group->add(topLevel.get());
    group->add(&other);
    content->showFullScreenOnScreen(QGuiApplication::screens()[1]);
    showFullScreenOn(&other, QGuiApplication::screens()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isFullScreen() && other.isFullScreen(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.geometry() == QGuiApplication::screens()[0]->geometry(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return topLevel->geometry() == QGuiApplication::screens()[1]->geometry(); }, 5000));
    auto* leaveAll = topLevel->findChild<QAction*>("leaveAllFullScreenAction");
    EXPECT_EQ(leaveAll->text(), "Leave All Full Screen");
    ASSERT_TRUE(leaveAll->isEnabled());
    leaveAll->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isFullScreen() && !other.isFullScreen(); }, 5000));
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(leaveAll->isEnabled());
}

} // namespace
