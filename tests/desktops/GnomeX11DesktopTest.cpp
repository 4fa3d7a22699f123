// GNOME Shell 43 as the X11 window manager, with the AppIndicator extension: a double click on the icon
// (the extension activates only on that) drops the panel down by the icon, and a click on the empty
// desktop, which moves no focus on GNOME, closes it. Real clicks on the Xvfb; one session for all cases.
#include "DesktopSuite.h"
#include "GnomeShellSession.h"

#include <gtest/gtest.h>

namespace {
class GnomeX11DesktopTest : public DesktopSuite<GnomeX11Session> {
protected:
    static QString display() { return s->xvfb.display(); }
    // The panel: the program's one "Tidewell" window here (the icon is the shell's).
    static std::optional<WindowGeometry> panel()
    {
        const QList<WindowGeometry> shown = visibleWindows(display(), "Tidewell");
        return shown.isEmpty() ? std::nullopt : std::optional(shown.first());
    }
    static void clickAt(QPoint at, int count = 1)
    {
        xdotool(display(), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                               QString::number(count), "--delay", "80", "1"});
    }

    // The icon sits left of the system menu at the top bar's right end.
    static constexpr QPoint icon {1209, 15};

};
} // namespace

TEST_F(GnomeX11DesktopTest, ADoubleClickOnTheIconDropsThePanelDownByItAndAClickOnTheDesktopClosesIt)
{
    std::optional<WindowGeometry> shown;
    // The first click of a double click opens the extension's menu; the second turns it into Activate.
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        clickAt(icon, 2);
        if (QTest::qWaitFor([&] { return (shown = panel()).has_value(); }, 5000))
            break;
        xdotool(display(), {"key", "Escape"});
    }
    ASSERT_TRUE(shown) << s->log().toStdString();
    EXPECT_GT(shown->rect.top(), icon.y());
    EXPECT_LT(shown->rect.top(), 80) << "not under the top bar";
    EXPECT_TRUE(shown->rect.contains(QPoint(icon.x(), shown->rect.center().y())) || shown->rect.right() >= 1270)
        << shown->rect.x() << "," << shown->rect.y() << " " << shown->rect.width();

    // The panel holds the pointer from the moment the shell makes it active; a click before that
    // reaches the desktop alone. A click just as it takes hold may still slip past, so up to three.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return xdotool(display(), {"getactivewindow"}).toLongLong() == shown->id; }, 10000));
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        clickAt({300, 600});
        closed = QTest::qWaitFor([&] { return !panel(); }, 5000);
    }
    EXPECT_TRUE(closed) << s->log().toStdString();
}
