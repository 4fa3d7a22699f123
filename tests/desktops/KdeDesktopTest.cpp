// KWin on Wayland with Plasma's own panel and system tray where Plasma is installed, else with a tray of
// the test's own that clicks as Plasma's does (Activate with the click's place on the screen): Tidewell
// runs on Xwayland there, so the panel drops down by that place, on the tray's side of the screen, and
// stays out of the taskbar. On real Plasma, clicks on the icon come through KWin like a user's. One KWin
// session serves every case.
#include "DesktopSuite.h"
#include "support/DesktopSession.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TestProcess.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <unistd.h>

namespace {
// What real Plasma needs besides KWin: the shell, its desktop layout and Qt 5's Wayland platform.
QString missingPlasma()
{
    QStringList missing;
    if (QStandardPaths::findExecutable("plasmashell").isEmpty())
        missing.append("plasma-workspace");
    if (!QDir("/usr/share/plasma/shells/org.kde.plasma.desktop").exists())
        missing.append("plasma-desktop");
    bool qtWayland = false;
    for (const QString& lib : QDir("/usr/lib").entryList({"*-linux-gnu"}, QDir::Dirs))
        qtWayland
            = qtWayland || QFile::exists("/usr/lib/" + lib + "/qt5/plugins/platforms/libqwayland-generic.so");
    if (!qtWayland)
        missing.append("qtwayland5");
    return missing.join(' ');
}

// Empties the tray of Plasma's own entries (then it shows only status notifier items, here Tidewell's)
// when `empty`, and prints the tray's place on the screen as "x y width height"; nothing while the
// shell has no bottom panel with a tray yet.
QString trayScript(bool empty)
{
    return QStringLiteral(R"(var found = "";
panels().forEach(function(p) { p.widgets().forEach(function(w) {
    if (w.type != "org.kde.plasma.systemtray" || p.location != "bottom") return;
    if (%1) {
        var tray = desktopById(w.readConfig("SystrayContainmentId"));
        tray.currentConfigGroup = ["General"];
        tray.writeConfig("extraItems", []);
        tray.reloadConfig();
    }
    var g = w.geometry;
    found = [Math.round(g.x), Math.round(screenGeometry(p.screen).height - p.height + g.y),
        Math.round(g.width), Math.round(g.height)].join(" ");
}); });
print(found);)")
        .arg(empty ? "true" : "false");
}

struct KwinSession {
    static constexpr char name[] = "KWin";
    static QString missing()
    {
        return missingPrograms(
            {"kwin_wayland", "python3", "xdotool", "xprop", "dbus-daemon", "dbus-monitor"});
    }

    ProgramHome home;
    PrivateSessionBus bus {"kde-desktop-test"};
    StatusNotifierWatcher watcher;
    TestProcess kwin, plasmashell, menuEvents, app;
    QString display; // Xwayland's, e.g. ":50"
    QString item;
    bool plasma = missingPlasma().isEmpty();
    QRect trayIcon; // on real Plasma: Tidewell's icon, the only one in the tray
    static constexpr char waylandName[] = "tidewell-test-kwin";

    ~KwinSession()
    {
        // Plasma's services are started by the bus on demand: they end with the session, by their ids.
        QList<uint> started;
        if (plasma && bus.connection().isConnected()) {
            const QStringList names = bus.connection().interface()->registeredServiceNames();
            for (const QString& name : names) {
                const uint pid = bus.connection().interface()->servicePid(name);
                if (name.startsWith(':') && pid != uint(::getpid()) && pid != app.pid()
                    && pid != plasmashell.pid() && !started.contains(pid) && pid > 1)
                    started.append(pid);
            }
        }
        app.stop();
        menuEvents.stop();
        plasmashell.stop();
        for (const uint pid : started)
            ::kill(pid_t(pid), SIGTERM);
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
        if (!plasma)
            std::printf("Plasma is not installed (missing: %s): a tray of the test's own stands in for it\n",
                qPrintable(missingPlasma()));
        // The services Plasma's shell asks the bus for are Wayland clients of this KWin too.
        if (!bus.start(home,
                {"WAYLAND_DISPLAY=" + QString(waylandName), "QT_QPA_PLATFORM=wayland",
                    "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5", "KDE_FULL_SESSION=true",
                    "XDG_SESSION_TYPE=wayland"}))
            return false;
        if (!plasma && !watcher.publish(bus.connection()))
            return false;
        // KWin's binary carries a file capability that a user namespace cannot honour: a plain copy.
        const QString copy = home.filePath("kwin_wayland");
        if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), copy))
            return false;
        const QString displayFile = home.filePath("display");
        if (!startUnprivileged(kwin, "python3",
                {QCoreApplication::applicationDirPath() + "/kwin-on-free-display.py", displayFile,
                    waylandName, copy},
                environment()
                    + QStringList {"KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                        "WAYLAND_DISPLAY=", "DISPLAY=", "QT_QPA_PLATFORM="}))
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    QFile file(displayFile);
                    if (file.open(QIODevice::ReadOnly))
                        display = ":" + QString::fromLatin1(file.readAll()).trimmed();
                    return display.size() > 1
                        && QFile::exists(home.filePath("runtime/" + QString(waylandName)));
                },
                30000))
            return false;
        // Xwayland starts on the first X client; it answers once KWin has it up.
        if (!QTest::qWaitFor(
                [&] { return runCommand("xprop", {"-root"}, nullptr, 5000, {"DISPLAY=" + display}) == 0; },
                30000))
            return false;
        if (plasma && !startPlasma())
            return false;
        // No QT_QPA_PLATFORM: the program picks Xwayland itself on this desktop.
        if (!app.start(tidewellProgram(), {},
                environment()
                    + QStringList {
                        "WAYLAND_DISPLAY=" + QString(waylandName), "DISPLAY=" + display, "QT_QPA_PLATFORM="}))
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    item = plasma ? registeredStatusNotifierItems(bus.connection()).value(0)
                                  : watcher.registeredItems().value(0);
                    return !item.isEmpty();
                },
                20000))
            return false;
        // The tray grows from nothing to one icon once it shows Tidewell's.
        return !plasma || QTest::qWaitFor([&] { return (trayIcon = trayPlace(false)).width() >= 16; }, 20000);
    }

    bool startPlasma()
    {
        if (!plasmashell.start("plasmashell", {},
                environment()
                    + QStringList {"WAYLAND_DISPLAY=" + QString(waylandName), "QT_QPA_PLATFORM=wayland",
                        "DISPLAY=" + display}))
            return false;
        // Tidewell looks for a tray once: Plasma's has to be up, with its host known to the watcher.
        if (!QTest::qWaitFor([&] { return trayPlace(true).isValid() && statusNotifierHostRegistered(bus.connection()); }, 60000))
            return false;
        // Plasma's menus announce themselves to the item: "opened" and "closed" events of its dbusmenu.
        return menuEvents.start("dbus-monitor",
            {"--address", bus.address(),
                "type='method_call',interface='com.canonical.dbusmenu',member='Event'"});
    }

    QRect trayPlace(bool empty) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript");
        call << trayScript(empty);
        const QDBusReply<QString> reply = bus.connection().call(call, QDBus::Block, 10000);
        const QStringList place = reply.isValid() ? reply.value().trimmed().split(' ') : QStringList();
        return place.size() == 4
            ? QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt())
            : QRect();
    }

    // Clicks (1 left, 2 middle, 3 right) or presses a key through KWin, as the user's devices would.
    // KWin trusts only clients it can inspect: those in its own user namespace when it runs in one.
    bool input(const QStringList& args) const
    {
        QStringList command {QCoreApplication::applicationDirPath() + "/kwin-input"};
        command += args;
        if (::geteuid() == 0)
            command
                = QStringList {"-U", "-t", QString::number(kwin.pid()), "--preserve-credentials"} + command;
        return runCommand(::geteuid() == 0 ? "nsenter" : command.takeFirst(), command, nullptr, 10000,
                   home.environment() + QStringList {"WAYLAND_DISPLAY=" + QString(waylandName)})
            == 0;
    }
    int menuEventCount(const char* event) const
    {
        return int(menuEvents.output().count(QString("\"%1\"").arg(event)));
    }

    QString log()
    {
        return "kwin: " + kwin.output() + "\nplasmashell: " + plasmashell.output().right(4000)
            + "\ntidewell: " + app.output();
    }

    // The panel: the large "Tidewell" window (the program shows no other window by that name here).
    std::optional<WindowGeometry> panel() const
    {
        const QList<WindowGeometry> shown = visibleWindows(display, "Tidewell");
        return shown.isEmpty() ? std::nullopt : std::optional(shown.first());
    }
};

class KdeDesktopTest : public DesktopSuite<KwinSession> {
protected:
    // The cases of a user's clicks on Plasma's own tray.
    static bool onRealPlasma()
    {
        if (!s->plasma) {
            std::printf("skipped: Plasma is not installed\n");
            return false;
        }
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/kwin-input")) {
            std::printf("skipped: kwin-input was not built (libwayland-dev, plasma-wayland-protocols)\n");
            return false;
        }
        return true;
    }
    // What Plasma sends on a left click: Activate with the click's place on the screen.
    static std::optional<WindowGeometry> clickIconAt(QPoint at)
    {
        return openPanel(
            [&] { return callStatusNotifierItem(s->bus.connection(), s->item, "Activate", at.x(), at.y()); });
    }
    static std::optional<WindowGeometry> openPanel(const std::function<bool()>& click)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!click())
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
    static bool clickOnIcon(int button)
    {
        const QPoint at = s->trayIcon.center();
        return s->input({"click", QString::number(at.x()), QString::number(at.y()), QString::number(button)});
    }
};
} // namespace

TEST_F(KdeDesktopTest, AClickOnATrayAtTheBottomOpensThePanelAboveIt)
{
    const QPoint click(1240, 785); // a tray in a bottom panel, at the right
    const std::optional<WindowGeometry> panel = clickIconAt(click);
    ASSERT_TRUE(panel) << s->log().toStdString();
    const QRect r = panel->rect;
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(r))
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LT(r.bottom(), click.y());
    EXPECT_GT(r.bottom(), 700) << "not by the tray: " << r.y();
    EXPECT_GT(r.right(), 1000);

    QByteArray state;
    runCommand("xprop", {"-id", QString::number(panel->id), "_NET_WM_STATE"}, &state, 5000,
        {"DISPLAY=" + s->display});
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
        ASSERT_TRUE(
            callStatusNotifierItem(s->bus.connection(), s->item, "SecondaryActivate", click.x(), click.y()));
        if (QTest::qWaitFor([&] { return (panel = s->panel()).has_value(); }, 3000))
            break;
    }
    ASSERT_TRUE(panel) << s->log().toStdString();
    EXPECT_LT(panel->rect.bottom(), click.y());
    EXPECT_TRUE(panel->rect.contains(QPoint(click.x(), panel->rect.center().y())));
    closePanel();
}

// A user's clicks on Tidewell's icon in Plasma's own tray, at the bottom right of the screen.
TEST_F(KdeDesktopTest, AClickOnTheIconInPlasmasTrayOpensThePanelAboveTheTray)
{
    if (!onRealPlasma())
        GTEST_SKIP();
    const std::optional<WindowGeometry> panel = openPanel([] { return clickOnIcon(1); });
    ASSERT_TRUE(panel) << s->log().toStdString();
    const QRect r = panel->rect;
    const QRect icon = s->trayIcon;
    std::printf("icon at %d,%d %dx%d; panel at %d,%d %dx%d\n", icon.x(), icon.y(), icon.width(),
        icon.height(), r.x(), r.y(), r.width(), r.height());
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(r))
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LE(r.bottom(), icon.top()) << "over the tray: " << r.bottom() << " icon at " << icon.y();
    EXPECT_GT(r.bottom(), icon.top() - 60) << "not by the tray: " << r.bottom();
    EXPECT_GT(r.right(), icon.left()) << "not on the tray's side: " << r.x();
    closePanel();
}

TEST_F(KdeDesktopTest, AMiddleClickOnTheIconInPlasmasTrayOpensThePanel)
{
    if (!onRealPlasma())
        GTEST_SKIP();
    const std::optional<WindowGeometry> panel = openPanel([] { return clickOnIcon(2); });
    ASSERT_TRUE(panel) << s->log().toStdString();
    EXPECT_LE(panel->rect.bottom(), s->trayIcon.top());
    closePanel();
}

TEST_F(KdeDesktopTest, ARightClickOnTheIconInPlasmasTrayShowsItsMenuAndEscapeClosesIt)
{
    if (!onRealPlasma())
        GTEST_SKIP();
    const int opened = s->menuEventCount("opened");
    const int closed = s->menuEventCount("closed");
    ASSERT_TRUE(clickOnIcon(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->menuEventCount("opened") > opened; }, 10000))
        << s->menuEvents.output().toStdString() << s->log().toStdString();
    EXPECT_FALSE(s->panel()) << "a right click opens the menu only";
    ASSERT_TRUE(s->input({"key", QString::number(KEY_ESC)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->menuEventCount("closed") > closed; }, 10000))
        << s->menuEvents.output().toStdString();
}
