// The log filter: a tray host's click position is kept (once) and not printed; sway's harmless keyboard
// warning is dropped; everything else passes.
#include "app/QtLogFilter.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

TEST(QtLogFilterTest, KeepsTheTrayClickPositionAndDropsOnlyTheKeyboardLeaveWarning)
{
    QtLogFilter filter;
    EXPECT_EQ(filter.takeTrayClickPosition(), std::nullopt);
    EXPECT_TRUE(QLoggingCategory("qt.qpa.tray").isDebugEnabled());

    EXPECT_FALSE(filter.pass(QtDebugMsg, "qt.qpa.tray", "1210 -4"));
    EXPECT_EQ(filter.takeTrayClickPosition(), QPoint(1210, -4));
    EXPECT_EQ(filter.takeTrayClickPosition(), std::nullopt);
    // A call that tells no position (a scroll, a token) forgets an older one.
    filter.pass(QtDebugMsg, "qt.qpa.tray", "1210 780");
    EXPECT_FALSE(filter.pass(QtDebugMsg, "qt.qpa.tray", "120 \"vertical\""));
    EXPECT_EQ(filter.takeTrayClickPosition(), std::nullopt);

    EXPECT_FALSE(filter.pass(QtWarningMsg, "qt.qpa.wayland",
        "Ignoring unexpected wl_keyboard.leave event. wl_surface argument does not match the current focus "
        "This is most likely a compositor bug"));
    EXPECT_TRUE(filter.pass(QtWarningMsg, "qt.qpa.wayland", "Wayland does not support QWindow::requestActivate()"));
    EXPECT_TRUE(filter.pass(QtWarningMsg, "default", "Ignoring unexpected wl_keyboard.leave event."));
    EXPECT_TRUE(filter.pass(QtDebugMsg, "default", "1 2"));
    EXPECT_TRUE(filter.pass(QtWarningMsg, nullptr, "anything"));
}

TEST(QtLogFilterTest, HandsTheRestToTheHandlerBeforeIt)
{
    static QStringList seen;
    seen.clear();
    const QtMessageHandler before
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { seen.append(message); });
    {
        QtLogFilter filter;
        qWarning("kept");
        QMessageLogger(nullptr, 0, nullptr, "qt.qpa.wayland").warning("Ignoring unexpected wl_keyboard.leave event.");
    }
    qWarning("after");
    qInstallMessageHandler(before);
    EXPECT_EQ(seen, (QStringList {"kept", "after"}));
}
