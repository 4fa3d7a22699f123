// "All screens" on a real X server with two monitors (an Xvnc display whose second RandR monitor a
// client added) against an RFB server with two monitors of different colours: each viewer window
// covers its local monitor exactly and shows only its own remote monitor, and F11 in one leaves full
// screen in both. The test binary runs itself again with the xcb platform on that display.
#include "app/WindowManager.h"
#include "store/MacStore.h"
#include "support/PixelChecks.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"
#include "support/XvncMonitors.h"
#include "support/XvncServer.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/FullScreenGroup.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerSession.h"
#include "viewer/ViewerView.h"
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const innerFlag = "TIDEWELL_ALL_SCREENS_RFB_PORT";
const QColor leftColour(230, 30, 30);
const QColor rightColour(30, 200, 60);

TEST(AllScreens, RunsOnATwoMonitorXServer)
{
    if (qEnvironmentVariableIsSet(innerFlag))
        GTEST_SKIP() << "this is the inner run";
    // The local desktop: two monitors of 1024 × 640 side by side.
    XvncServer local(XvncServer::Options {"1024x640", {}});
    ASSERT_TRUE(local.ok()) << local.error().toStdString();
    std::string error;
    ASSERT_TRUE(addSecondMonitor(local.port(), &error, "127.0.0.1", 1024, 640)) << error;
    // The Mac: two monitors of 800 × 500, red and green.
    XvncServer mac(XvncServer::Options {"800x500", {}});
    ASSERT_TRUE(mac.ok()) << mac.error().toStdString();
    ASSERT_TRUE(addSecondMonitor(mac.port(), &error, "127.0.0.1", 800, 500)) << error;
    QTemporaryDir dir;
    const QString background = dir.filePath("background.png");
    ASSERT_EQ(runCommand("convert",
                  {"-size", "800x500", "xc:" + leftColour.name(), "xc:" + rightColour.name(), "+append", background}),
        0);
    mac.runOnDisplay("display", {"-window", "root", background}); // its exit code is 1

    QByteArray output;
    const int rc = runCommand(QCoreApplication::applicationFilePath(), {"--gtest_filter=AllScreensOnX.*"}, &output,
        300000,
        {QString(innerFlag) + "=" + QString::number(mac.port()), "DISPLAY=" + local.display(), "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(rc, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[       OK ] AllScreensOnX.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

class AllScreensOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(innerFlag))
            GTEST_SKIP() << "runs on its own X server";
        store = std::make_unique<MacStore>(listFile.options());
        Mac mac = store->addMac();
        mac.name = "Studio";
        mac.address = "127.0.0.1";
        mac.user = "tester";
        mac.screen.port = qEnvironmentVariableIntValue(innerFlag);
        mac.pinnedScreens = 2;
        store->updateMac(mac);
        macID = mac.id;
        savePassword(secrets, keychainAccount(mac.user, mac), "unused", {}); // Xvnc asks for none
        WindowContent content;
        content.viewer = [this](MacStore& s, const ViewerTarget& target, QWidget* window) {
            return new ViewerWindow(s, target.macID, target.slot, ViewerDependencies {&secrets, &log}, window);
        };
        windows = std::make_unique<WindowManager>(*store, content);
    }

    static ViewerContent* contentOf(QWidget* window) { return window->findChild<ViewerContent*>(); }
    static ViewerView* viewOf(QWidget* window) { return window->findChild<ViewerView*>("viewerPicture"); }

    // The whole X screen as a user sees it.
    QImage screenshot() const
    {
        const QString shot = QDir(listFile.folder()).filePath("screen.png");
        if (runCommand("import", {"-window", "root", shot}) != 0)
            return {};
        return QImage(shot);
    }
    TemporaryListFile listFile;
    std::unique_ptr<MacStore> store;
    FakeSecretStore secrets;
    RecordingSystemLog log;
    std::unique_ptr<WindowManager> windows;
    QUuid macID;
};

TEST_F(AllScreensOnX, EachWindowCoversItsMonitorWithItsRemoteMonitorAndF11LeavesAll)
{
    const QList<QScreen*> monitors = screensLeftToRight();
    ASSERT_EQ(monitors.size(), 2) << "the X server should have two monitors";
    ASSERT_EQ(monitors[0]->geometry(), QRect(0, 0, 1024, 640));
    ASSERT_EQ(monitors[1]->geometry(), QRect(1024, 0, 1024, 640));

    const QList<QWidget*> opened = windows->openAllScreens(macID, 2);
    ASSERT_EQ(opened.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QWidget* window = opened[i];
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == monitors[i]->geometry(); }, 10000))
            << "window " << i << " is at " << window->geometry().x() << "," << window->geometry().y() << " "
            << window->width() << "x" << window->height();
        EXPECT_TRUE(window->isFullScreen());
        EXPECT_EQ(window->screen(), monitors[i]);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return contentOf(window)->session()->phase() == Phase::live() && viewOf(window)->hasPicture(); },
            20000))
            << i;
        EXPECT_EQ(contentOf(window)->session()->slot(), i);
    }
    // What the user sees: the left monitor all red, the right one all green.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage image = screenshot();
            return !image.isNull() && onlyColourIn(image, monitors[0]->geometry(), leftColour)
                && onlyColourIn(image, monitors[1]->geometry(), rightColour);
        },
        20000))
        << screenshot().save(QDir::temp().filePath("all-screens-failed.png"));

    // F11 in the right one leaves full screen in both.
    QTest::keyClick(viewOf(opened[1]), Qt::Key_F11);
    for (QWidget* window : opened)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, 10000));
    // Afterwards each window is on its own again: F11 puts only that one back.
    QTest::keyClick(viewOf(opened[0]), Qt::Key_F11);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened[0]->isFullScreen(); }, 10000));
    EXPECT_FALSE(opened[1]->isFullScreen());
}

} // namespace
