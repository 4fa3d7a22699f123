// Where the tray panel opens relative to the icon, the pointer and the screen's edges.
#include "app/PanelPlacement.h"

#include <gtest/gtest.h>

// Checks two free functions against worked geometry, with no window involved. panelPosition takes
// the panel's size, an optional icon rectangle, the pointer and the available area, and returns
// the panel's top left corner. panelMaxHeight takes the same inputs without the size and returns a
// height. The expected values name panelGap instead of a number, so they follow the constant.
TEST(PanelPlacementTest, OpensByTheIconOrThePointerAndStaysOnScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect belowTopPanel(0, 32, 1280, 768);
    const QSize panel(352, 300);
    struct Case {
        const char* what;
        std::optional<QRect> icon;
        QPoint pointer;
        QRect available;
        QPoint expected;
    };
    // An expected x is the anchor's centre less half the panel's 352, clamped to the area. The
    // icon at 600 has its integer centre at 611, giving 435; the one at 1250 gives 1261 - 176 =
    // 1085, which would end at 1437, so x becomes 928. A bare pointer counts as one pixel: y 10
    // ends at 11.
    const Case cases[] = {
        {"centred under an icon in the middle of a top panel", QRect(600, 4, 24, 24), {}, belowTopPanel,
            QPoint(611 - 176, 32)},
        {"under the icon, pushed left at the right edge", QRect(1250, 4, 24, 24), {}, belowTopPanel,
            QPoint(1280 - 352, 32)},
        {"pushed right at the left edge", QRect(2, 4, 24, 24), {}, screen, QPoint(0, 28 + panelGap)},
        {"above an icon in a bottom panel", QRect(1200, 772, 24, 24), {}, QRect(0, 0, 1280, 768),
            QPoint(1280 - 352, 772 - panelGap - 300)},
        {"at the pointer when the icon's place is unknown", std::nullopt, QPoint(700, 10), screen,
            QPoint(700 - 176, 11 + panelGap)},
        {"an empty icon rectangle counts as unknown", QRect(), QPoint(700, 10), screen,
            QPoint(700 - 176, 11 + panelGap)},
        {"flipped above the pointer near the bottom", std::nullopt, QPoint(100, 790), screen,
            QPoint(0, 790 - panelGap - 300)},
        {"a second screen to the right", QRect(2000, 4, 24, 24), {}, QRect(1280, 0, 1280, 1024),
            QPoint(2011 - 176, 28 + panelGap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = panelPosition(panel, c.icon, c.pointer, c.available);
        EXPECT_EQ(at, c.expected) << at.x() << "," << at.y();
        EXPECT_TRUE(c.available.contains(QRect(at, panel)));
    }
}

TEST(PanelPlacementTest, APanelTallerThanTheScreenStartsAtItsTop)
{
    // The area spans y 32 to 432, so 900 pixels fit neither below the first icon nor above the
    // second.
    const QRect available(0, 32, 1280, 400);
    EXPECT_EQ(panelPosition({352, 900}, QRect(600, 4, 24, 24), {}, available).y(), 32);
    EXPECT_EQ(panelPosition({352, 900}, QRect(600, 420, 24, 24), {}, available).y(), 32);
}

TEST(PanelPlacementTest, MayGrowToTheLargerRoomByTheIconButNeverOverIt)
{
    struct Case {
        const char* what;
        std::optional<QRect> icon;
        QPoint pointer;
        QRect available;
        int expected;
    };
    // Room is counted from the icon's edge, less the gap. The pointer at y 300 has 499 pixels
    // below it and 300 above, so the lower side wins.
    const Case cases[] = {
        {"under a tray that reserves its strip", QRect(1250, 4, 24, 24), {}, QRect(0, 32, 1280, 768),
            800 - 28 - panelGap},
        {"under an icon inside the area", QRect(1250, 4, 24, 24), {}, QRect(0, 0, 1280, 800),
            800 - 28 - panelGap},
        {"above an icon in a bottom panel", QRect(1200, 772, 24, 24), {}, QRect(0, 0, 1280, 768),
            772 - panelGap},
        {"the larger side of a pointer mid-screen", std::nullopt, QPoint(100, 300), QRect(0, 0, 1280, 800),
            800 - 301 - panelGap},
        {"a half-height screen at 2x", QRect(610, 2, 12, 12), {}, QRect(0, 16, 640, 384), 400 - 14 - panelGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int height = panelMaxHeight(c.icon, c.pointer, c.available);
        EXPECT_EQ(height, c.expected);
        // In the first row 772 - panelGap must also fit the area's 768, which needs a gap of at
        // least 4.
        EXPECT_LE(height, c.available.height());
    }
}
