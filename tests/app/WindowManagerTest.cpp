// One settings window, one viewer window per target; opening again brings the same window forward.
#include "app/WindowManager.h"

#include "store/MacStore.h"
#include "support/TemporaryListFile.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Runs the manager with plain labels for content; the callbacks record what was built or reopened,
// so a case can tell a new window from one brought forward.
class WindowManagerTest : public ::testing::Test {
protected:
    WindowManagerTest()
        : store(file.options())
        , windows(store, content())
    { }

    // Called while the fixture is still being constructed. The callbacks keep `this` and write to
    // its members, so they are good only as long as the fixture lives.
    WindowContent content()
    {
        WindowContent content;
        content.settings = [this](MacStore&, QWidget* window) {
            ++settingsBuilt;
            return new QLabel("settings", window);
        };
        content.viewer = [this](MacStore&, const ViewerTarget& target, QWidget* window) {
            viewersBuilt.append(target);
            return new QLabel(QString::number(target.slot), window);
        };
        content.viewerReopened = [this](QWidget* window) { reopened.append(window); };
        return content;
    }

    // Lets closed windows really go: processEvents() alone does not carry out a deleteLater() when
    // no event loop is running, so those deletions are sent first.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TemporaryListFile file;
    MacStore store;
    int settingsBuilt = 0;
    QList<ViewerTarget> viewersBuilt;
    QList<QWidget*> reopened;
    // Declared last, so it is built after the store and the records its callbacks write to, and
    // destroyed before them.
    WindowManager windows;
};
} // namespace

TEST_F(WindowManagerTest, OneSettingsWindow)
{
    QWidget* first = windows.openSettings();
    EXPECT_EQ(first->windowTitle(), "Tidewell Settings");
    EXPECT_EQ(first->size(), QSize(680, 480));
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));

    // Another window takes the focus first; otherwise the settings window would still be active
    // and the wait below would prove nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(windows.openSettings(), first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first)); // brought forward, not doubled
    EXPECT_EQ(settingsBuilt, 1);

    first->close();
    settle();
    EXPECT_EQ(windows.settingsWindow(), nullptr);
    EXPECT_TRUE(windows.openSettings()->isVisible()); // a closed one is built afresh
    EXPECT_EQ(settingsBuilt, 2);
}

TEST_F(WindowManagerTest, OneViewerWindowPerTarget)
{
    const QUuid mac = QUuid::createUuid();
    QWidget* slot1 = windows.openViewer({mac, 1});
    EXPECT_EQ(slot1->windowTitle(), "Tidewell Viewer");
    EXPECT_EQ(slot1->size(), QSize(1280, 720));
    QWidget* slot0 = windows.openViewer({mac, 0});
    EXPECT_NE(slot0, slot1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(slot0));

    EXPECT_TRUE(reopened.isEmpty());
    EXPECT_EQ(windows.openViewer({mac, 1}), slot1);
    EXPECT_EQ(reopened, QList<QWidget*> {slot1}); // a closed session may connect anew
    EXPECT_TRUE(QTest::qWaitForWindowActive(slot1));
    // The same slot on another Mac is another target.
    EXPECT_NE(windows.openViewer({QUuid::createUuid(), 1}), slot1);
    QWidget* whole = windows.openViewer({mac, ViewerTarget::wholeDesktopSlot});
    EXPECT_NE(whole, slot0);
    EXPECT_EQ(windows.openViewer({mac, ViewerTarget::wholeDesktopSlot}), whole);
    // Slots 1 and 0, slot 1 of the other Mac and the whole desktop make four; the two repeated
    // opens add neither a window nor content.
    EXPECT_EQ(windows.viewerWindows().size(), 4);
    EXPECT_EQ(viewersBuilt.size(), 4);
}

TEST_F(WindowManagerTest, ClosingAViewerDeletesItAndItsContent)
{
    const ViewerTarget target {QUuid::createUuid(), 0};
    QWidget* window = windows.openViewer(target);
    QPointer<QWidget> content = window->findChild<QLabel*>();
    // The pointer has to be set here, or finding it null after the close would say nothing about
    // deletion.
    ASSERT_TRUE(content);
    window->close();
    // Opening right away, before the old window is gone, gives a new one rather than the closing one.
    QWidget* reopened = windows.openViewer(target);
    EXPECT_NE(reopened, window);
    settle();
    EXPECT_FALSE(content);
    // Both windows had the same target: the old one's deletion must not take the new one's entry
    // with it.
    EXPECT_EQ(windows.viewerWindow(target), reopened);
    reopened->close();
    settle();
    EXPECT_EQ(windows.viewerWindow(target), nullptr);
    EXPECT_TRUE(windows.viewerWindows().isEmpty());
}
