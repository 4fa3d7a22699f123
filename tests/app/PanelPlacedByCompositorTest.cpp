// The panel where nothing tells where the tray icon is (Wayland): a normal window titled "Tidewell" that
// the compositor places, within its screen's height, closing on Escape (and on focus loss: the desktop
// tests show that on real compositors); with a place known again it drops down frameless by it.
#include "app/DropDownPanel.h"

#include "store/MacStore.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MenuView.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class PanelPlacedByCompositorTest : public ::testing::Test {
protected:
    PanelPlacedByCompositorTest()
    {
        QList<Mac> macs;
        for (int i = 0; i < 200; ++i) {
            Mac mac = Mac::makeNew();
            mac.name = QStringLiteral("Mac %1").arg(i + 1);
            macs.append(mac); // not set up: nothing is probed
        }
        MacStoreOptions options = file.options();
        options.urlOpener = &urlOpener;
        store = std::make_unique<MacStore>(options);
        store->setMacs(macs);
        panel.setContent(new MenuView(*store, actions));
    }

    TemporaryListFile file;
    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> store;
    DropDownPanel panel;
};
} // namespace

TEST_F(PanelPlacedByCompositorTest, IsANormalWindowWithinTheScreenThatClosesOnEscape)
{
    panel.open(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(panel.placedByCompositor());
    EXPECT_EQ(panel.windowType(), Qt::Window);
    EXPECT_FALSE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(panel.windowTitle(), "Tidewell");
    EXPECT_LE(panel.height(), panel.screen()->availableGeometry().height());
    EXPECT_TRUE(store->isFastPolling());

    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelPlacedByCompositorTest, DropsDownFramelessAgainOnceAPlaceIsKnown)
{
    panel.open(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.hide();
    panel.open(std::nullopt, QPoint(300, 20));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_FALSE(panel.placedByCompositor());
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(panel.y(), 20);
}
