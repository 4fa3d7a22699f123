// KWin on Wayland, with a tray of the test's own that clicks as Plasma's does (Activate with the click's
// place on the screen): Tidewell runs on Xwayland there, so the panel drops down by that place, on the
// tray's side of the screen, and stays out of the taskbar. One KWin session serves every case.
#include "DesktopSuite.h"
#include "support/DesktopSession.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TestProcess.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct KwinSession {
    static constexpr char name[] = "KWin";
    static QString missing()
    {
        return missingPrograms({"kwin_wayland", "python3", "xdotool", "xprop", "dbus-daemon"});
    }

    ProgramHome home;
    PrivateSessionBus bus {"kde-desktop-test"};
    StatusNotifierWatcher watcher;
    TestProcess kwin, app;
    QString display; // Xwayland's, e.g. ":50"
    QString item;
    static constexpr char waylandName[] = "tidewell-test-kwin";

    ~KwinSession()
    {
        app.stop();
        kwin.stop();
        if (!display.isEmpty()) {
            QFile::remove("/tmp/.X" + display.mid(1) + "-lock");
            QFile::remove("/tmp/.X11-unix/X" + display.mid(1));
        }
    }

    QStringList environment() const
    {
        return home.environment() + bus.environment()
            + QStringList {"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5", "KDE_FULL_SESSION=true",
                "XDG_SESSION_TYPE=wayland"};
    }

    bool start()
    {
        writeProgramList(home, {unreachableLoopbackMac("Studio", 0)});
        if (!bus.start(home) || !watcher.publish(bus.connection()))
            return false;
        // KWin's binary carries a file capability that a user namespace cannot honour: a plain copy.
        const QString copy = home.filePath("kwin_wayland");
        if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), copy))
            return false;
        const QString displayFile = home.filePath("display");
        if (!startUnprivileged(kwin, "python3",
                {QCoreApplication::applicationDirPath() + "/kwin-on-free-display.py", displayFile, waylandName, copy},
                environment()
                    + QStringList {"KWIN_WAYLAND_NO_PERMISSION_CHECKS=1", "WAYLAND_DISPLAY=", "DISPLAY=",
                        "QT_QPA_PLATFORM="}))
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    QFile file(displayFile);
                    if (file.open(QIODevice::ReadOnly))
                        display = ":" + QString::fromLatin1(file.readAll()).trimmed();
                    return display.size() > 1 && QFile::exists(home.filePath("runtime/" + QString(waylandName)));
                },
                30000))
            return false;
        // Xwayland starts on the first X client; it answers once KWin has it up.
        if (!QTest::qWaitFor([&] { return runCommand("xprop", {"-root"}, nullptr, 5000, {"DISPLAY=" + display}) == 0; },
                30000))
            return false;
        // No QT_QPA_PLATFORM: the program picks Xwayland itself on this desktop.
        if (!app.start(tidewellProgram(), {},
                environment()
                    + QStringList {"WAYLAND_DISPLAY=" + QString(waylandName), "DISPLAY=" + display,
                        "QT_QPA_PLATFORM="}))
            return false;
        return QTest::qWaitFor(
            [&] {
                item = watcher.registeredItems().value(0);
                return !item.isEmpty();
            },
            20000);
    }

    QString log() { return "kwin: " + kwin.output() + "\ntidewell: " + app.output(); }

    // The panel: the large "Tidewell" window (the program shows no other window by that name here).
    std::optional<WindowGeometry> panel() const
    {
        const QList<WindowGeometry> shown = visibleWindows(display, "Tidewell");
        return shown.isEmpty() ? std::nullopt : std::optional(shown.first());
    }
};

class KdeDesktopTest : public DesktopSuite<KwinSession> {
protected:
    // What Plasma sends on a left click: Activate with the click's place on the screen.
    static std::optional<WindowGeometry> clickIconAt(QPoint at)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!callStatusNotifierItem(s->bus.connection(), s->item, "Activate", at.x(), at.y()))
                return std::nullopt;
            std::optional<WindowGeometry> panel;
            // A click just after the panel closed counts as the one that closed it: clicked again.
            if (QTest::qWaitFor([&] { return (panel = s->panel()).has_value(); }, 3000))
                return panel;
        }
        return std::nullopt;
    }
    static void closePanel()
    {
        if (s->panel())
            callStatusNotifierItem(s->bus.connection(), s->item, "Activate", 0, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s->panel(); }, 10000));
    }

};
} // namespace

TEST_F(KdeDesktopTest, AClickOnATrayAtTheBottomOpensThePanelAboveIt)
{
    const QPoint click(1240, 785); // a tray in a bottom panel, at the right
    const std::optional<WindowGeometry> panel = clickIconAt(click);
    ASSERT_TRUE(panel) << s->log().toStdString();
    const QRect r = panel->rect;
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LT(r.bottom(), click.y());
    EXPECT_GT(r.bottom(), 700) << "not by the tray: " << r.y();
    EXPECT_GT(r.right(), 1000);

    QByteArray state;
    runCommand("xprop", {"-id", QString::number(panel->id), "_NET_WM_STATE"}, &state, 5000, {"DISPLAY=" + s->display});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
    closePanel();
}

// After the bottom case: a panel shown before opens at the new place, not where it was.
TEST_F(KdeDesktopTest, AClickOnATrayAtTheTopOpensThePanelBelowIt)
{
    const QPoint click(40, 12);
    const std::optional<WindowGeometry> panel = clickIconAt(click);
    ASSERT_TRUE(panel) << s->log().toStdString();
    EXPECT_GT(panel->rect.top(), click.y());
    EXPECT_LT(panel->rect.top(), 100);
    EXPECT_LT(panel->rect.left(), 200);
    closePanel();
}

TEST_F(KdeDesktopTest, AMiddleClickOpensThePanelToo)
{
    // Plasma sends SecondaryActivate, with the click's place, for a middle click.
    const QPoint click(640, 785);
    std::optional<WindowGeometry> panel;
    for (int attempt = 0; attempt < 5 && !panel; ++attempt) {
        ASSERT_TRUE(callStatusNotifierItem(s->bus.connection(), s->item, "SecondaryActivate", click.x(), click.y()));
        if (QTest::qWaitFor([&] { return (panel = s->panel()).has_value(); }, 3000))
            break;
    }
    ASSERT_TRUE(panel) << s->log().toStdString();
    EXPECT_LT(panel->rect.bottom(), click.y());
    EXPECT_TRUE(panel->rect.contains(QPoint(click.x(), panel->rect.center().y())));
    closePanel();
}
