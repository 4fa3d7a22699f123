// The application shell: the tray icon follows whether any Mac is online, the menu reaches the windows,
// and without a system tray the main window opens instead (after a while, for a start at login).
#include "app/TidewellApp.h"

#include "model/ListFile.h"
#include "ui/common/SymbolIcons.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"
#include "support/fakes/FakeUrlOpener.h"
#include "ui/menu/MacRow.h"
#include "ui/menu/MenuView.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Drives a whole TidewellApp, built from a list file written beforehand, through its panel,
// windows and tray state. Polling really runs, against loopback ports at short intervals, while
// opening URLs is faked and window contents are plain labels. State changes that come from polling
// or timers are awaited with the event loop running; clicks and key presses take effect before the
// next check.
bool sameIcon(const QIcon& a, const QIcon& b)
{
    // QIcon has no equality operator, so the rendered pixels are compared at one size.
    return a.pixmap(22).toImage() == b.pixmap(22).toImage();
}

// The file and the URL opener belong to the fixture and the app is local to each test, so the app
// is destroyed before the opener its options point to.
class TidewellAppTest : public ::testing::Test {
protected:
    // The list must be on disk before the app is constructed. An empty list writes nothing, so the
    // app then starts without a file.
    std::unique_ptr<TidewellApp> makeApp(const QList<Mac>& macs)
    {
        if (!macs.isEmpty())
            file.write(writeMacList(macs));
        MacStoreOptions options = file.options();
        options.urlOpener = &urlOpener;
        // Both intervals are equal, so a test runs at the same pace whether the panel is open or
        // closed.
        options.pollInterval = std::chrono::milliseconds(100);
        options.fastPollInterval = std::chrono::milliseconds(100);
        options.probeTimeoutSeconds = 1.0;
        WindowContent content;
        // The labels are parented to the window they are given, which therefore deletes them.
        content.settings = [](MacStore&, QWidget* window) { return new QLabel("settings", window); };
        content.viewer
            = [](MacStore&, const ViewerTarget&, QWidget* window) { return new QLabel("viewer", window); };
        return std::make_unique<TidewellApp>(options, content);
    }

    // With SSH and files off, the screen port alone decides whether this Mac is online. The two
    // pinned screens give its row buttons such as "pinned-1".
    static Mac screenOnlyMac(int port)
    {
        Mac mac = Mac::makeNew();
        mac.name = "Studio";
        mac.address = "127.0.0.1"; // the poll starts at once: loopback only
        mac.ssh.enabled = mac.files.enabled = false;
        mac.screen.port = port;
        mac.pinnedScreens = 2;
        return mac;
    }

    TemporaryListFile file;
    FakeUrlOpener urlOpener;
};
} // namespace

TEST_F(TidewellAppTest, TrayIconIsFilledWhileAnyMacIsOnline)
{
    // Held by pointer so that the test can close the port midway. Nothing answers on it: a port
    // that accepts connections is enough to count as online.
    auto listener = std::make_unique<QTcpServer>();
    ASSERT_TRUE(listener->listen(QHostAddress::LocalHost, 0));
    auto app = makeApp({screenOnlyMac(listener->serverPort())});
    // Before the first pass has finished: the outline, and the tooltip counts nobody yet.
    EXPECT_TRUE(sameIcon(app->trayIconNow(), trayIcon(false)));
    EXPECT_EQ(app->trayToolTip(), "Tidewell\n0 Mac(s) online");

    EXPECT_TRUE(QTest::qWaitFor([&] { return sameIcon(app->trayIconNow(), trayIcon(true)); }, 10000));
    EXPECT_EQ(app->trayToolTip(), "Tidewell\n1 Mac(s) online");
    listener.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sameIcon(app->trayIconNow(), trayIcon(false)); }, 10000));
    EXPECT_EQ(app->trayToolTip(), "Tidewell\n0 Mac(s) online");
}

TEST_F(TidewellAppTest, TrayIconStaysOutlinedWithAnEmptyList)
{
    auto app = makeApp({});
    // Three poll intervals of 100 ms, time enough for a wrong change to show.
    QTest::qWait(300);
    EXPECT_TRUE(sameIcon(app->trayIconNow(), trayIcon(false)));
    // Guards the comparisons above: if both icons rendered alike, they would prove nothing.
    EXPECT_FALSE(sameIcon(trayIcon(false), trayIcon(true)));
}

TEST_F(TidewellAppTest, PanelSwitchesFastPollingAndClearsTheHintWhenItCloses)
{
    auto app = makeApp({});
    app->panel().open(std::nullopt, QPoint(200, 10));
    EXPECT_TRUE(app->store().isFastPolling());
    // Set while the panel is open, so that its closing is what has to clear it.
    app->store().setHint(QStringLiteral("Check the address and user name of this Mac in Settings."));
    QTest::keyClick(&app->panel(), Qt::Key_Escape);
    EXPECT_FALSE(app->panel().isVisible());
    EXPECT_FALSE(app->store().isFastPolling());
    EXPECT_EQ(app->store().hint(), std::nullopt);
}

TEST_F(TidewellAppTest, MenuButtonsOpenTheirWindowsAndCloseThePanel)
{
    const Mac mac = screenOnlyMac(freeLoopbackPort());
    auto app = makeApp({mac});
    app->panel().open(std::nullopt, QPoint(200, 10));
    // The panel has to be open first, because its buttons do not exist until then. The number in
    // the button's name is the slot in the viewer's target.
    QTest::mouseClick(app->panel().findChild<QPushButton*>("pinned-1"), Qt::LeftButton);
    EXPECT_FALSE(app->panel().isVisible());
    QWidget* viewer = app->windows().viewerWindow({mac.id, 1});
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(QTest::qWaitForWindowActive(viewer));

    app->panel().open(std::nullopt, QPoint(200, 10));
    QTest::mouseClick(app->panel().findChild<QPushButton*>("pinned-1"), Qt::LeftButton);
    // The same Mac and slot reuse the window already open instead of adding a second.
    EXPECT_EQ(app->windows().viewerWindows().size(), 1);

    app->panel().open(std::nullopt, QPoint(200, 10));
    QTest::mouseClick(app->panel().findChild<QPushButton*>("settings"), Qt::LeftButton);
    ASSERT_TRUE(app->windows().settingsWindow());
    EXPECT_TRUE(QTest::qWaitForWindowActive(app->windows().settingsWindow()));
}

TEST_F(TidewellAppTest, NothingOfThePanelIsBuiltBeforeItFirstOpens)
{
    QList<Mac> macs;
    for (int i = 0; i < 1000; ++i)
        macs.append(screenOnlyMac(freeLoopbackPort()));
    auto app = makeApp(macs);
    auto* menu = app->panel().findChild<MenuView*>();
    ASSERT_TRUE(menu);
    // The menu itself exists from the start, but it has no child widgets yet.
    EXPECT_TRUE(menu->findChildren<QWidget*>().isEmpty());

    app->panel().open(std::nullopt, QPoint(200, 10));
    const qsizetype built = app->panel().findChildren<MacRow*>().size();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 20); // the rows in view, not a thousand
}

TEST_F(TidewellAppTest, WithoutASystemTrayTheMainWindowShowsThePanelsContent)
{
    // A precondition: with a tray available, start() would not take the path tested here.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // the offscreen platform has none
    const Mac mac = screenOnlyMac(freeLoopbackPort());
    auto app = makeApp({mac});
    testing::internal::CaptureStderr();
    app->start();
    const std::string said = testing::internal::GetCapturedStderr();
    // One line of ours (the platform may add its own warnings).
    const QStringList ours = QString::fromStdString(said).split('\n').filter(QStringLiteral("Tidewell:"));
    ASSERT_EQ(ours.size(), 1) << said;
    EXPECT_TRUE(ours.first().contains(QStringLiteral("no system tray"))) << said;
    EXPECT_EQ(app->tray(), nullptr);
    MainWindow* window = app->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->windowTitle(), "Tidewell");
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(app->windows().settingsWindow(), nullptr);
    // The panel's own rows, footer and hint, in a window that may grow.
    ASSERT_EQ(window->findChildren<MacRow*>().size(), 1);
    EXPECT_EQ(window->findChild<MacRow*>()->mac().id, mac.id);
    EXPECT_TRUE(window->findChild<QPushButton*>("quit"));
    ASSERT_TRUE(window->findChild<QLabel*>("trayAdvice"));
    EXPECT_FALSE(window->findChild<QLabel*>("trayAdvice")->text().isEmpty());
    // Wider than the panel's fixed width, so the row check below shows that the content stretches
    // with the window.
    window->resize(700, 900);
    EXPECT_EQ(window->size(), QSize(700, 900));
    EXPECT_GT(window->findChild<MacRow*>()->width(), MenuView::fixedWidth);

    QTest::mouseClick(window->findChild<QPushButton*>("pinned-1"), Qt::LeftButton);
    ASSERT_TRUE(app->windows().viewerWindow({mac.id, 1}));
    // Unlike the panel, the main window stays open after a click in it.
    EXPECT_TRUE(window->isVisible());
    // A second start brings it forward rather than a panel nobody can place.
    EXPECT_TRUE(QTest::qWaitForWindowActive(app->windows().viewerWindow({mac.id, 1})));
    app->showPanel();
    EXPECT_FALSE(app->panel().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(app->mainWindow(), window);
}

TEST_F(TidewellAppTest, AStartAtLoginWaitsForATrayBeforeOpeningTheMainWindow)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    auto app = makeApp({});
    testing::internal::CaptureStderr();
    // The argument is how long to wait for a tray before falling back to the main window.
    app->start(std::chrono::milliseconds(200));
    // Not at once: the tray may still come.
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->mainWindow() != nullptr; }, 10000));
    // Ends the capture and discards the text. It stays open during the wait because the fallback
    // happens there, and GoogleTest allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(app->windows().settingsWindow(), nullptr);
}

TEST_F(TidewellAppTest, ScreenSharingWithoutAHandlerOpensTheWholeDesktopInOurViewer)
{
    const Mac mac = screenOnlyMac(freeLoopbackPort());
    auto app = makeApp({mac});
    // Must be set before openService(), which gets this answer from the fake opener.
    urlOpener.outcome = {OpenOutcome::Result::noHandler, {}};
    app->store().openService(Service::screen, mac);
    // The whole desktop has a slot value of its own, so it is a different target from any pinned
    // screen.
    const ViewerTarget whole {mac.id, ViewerTarget::wholeDesktopSlot};
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->windows().viewerWindow(whole) != nullptr; }));
    EXPECT_EQ(app->windows().viewerWindows().size(), 1);
    // The viewer took over, so the missing handler is not reported to the user.
    EXPECT_EQ(app->store().hint(), std::nullopt);
}
