// sway with waybar, on Wayland: waybar hosts the icon; its click (Activate, with a place in waybar's own
// widget) opens the panel as a normal window that sway places within the output, and Escape or the
// focus going elsewhere closes it; the icon's menu lists the Macs with their services and opens them.
// One sway session serves every case.
#include "DesktopSuite.h"
#include "support/DesktopSession.h"
#include "support/TestProcess.h"
#include "support/XSession.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Runs a private desktop out of child processes and watches it from two sides: D-Bus calls stand
// for the user's clicks on the icon and its menu, and sway's window tree, read afresh through
// swaymsg at each look, tells which windows exist. SwaySession::start brings the programs up in
// the order they depend on each other and leaves the icon's D-Bus item in `item`, which the cases
// hand to their clicks. The cases poll the tree until a title appears or goes. As they share the
// session, each ends with the panel closed.
struct SwayWindow {
    QString title;
    QRect rect;
    bool focused = false;
};

struct SwaySession {
    static constexpr char name[] = "sway with waybar";
    static QString missing() { return missingPrograms({"sway", "swaymsg", "waybar", "wtype", "dbus-daemon"}); }

    // Members are destroyed in reverse order: app, waybar and sway go before the bus and the home
    // directory they run with.
    ProgramHome home;
    PrivateSessionBus bus {"sway-desktop-test"};
    TestProcess sway, waybar, app;
    QString item;

    // Looks the sockets up at each call, so the result is complete only once sway has made them;
    // waybar, the app and swaymsg all get it after that.
    QStringList environment() const
    {
        return home.environment() + bus.environment()
            + QStringList {"WAYLAND_DISPLAY=" + waylandDisplay(), "XDG_SESSION_TYPE=wayland",
                "XDG_CURRENT_DESKTOP=sway", "DISPLAY=", "SWAYSOCK=" + swaySocket()};
    }
    QString runtimeFile(const QString& pattern) const
    {
        // Sockets count as system files for QDir, so without QDir::System the list would leave
        // them out.
        const QStringList found = QDir(home.filePath("runtime")).entryList({pattern}, QDir::System | QDir::Files);
        return found.isEmpty() ? QString() : home.filePath("runtime/" + found.first());
    }
    QString waylandDisplay() const
    {
        // The ? stands for exactly one character: "wayland-1" matches, its lock file
        // "wayland-1.lock" does not.
        const QString socket = runtimeFile("wayland-?");
        return socket.isEmpty() ? QString() : QFileInfo(socket).fileName();
    }
    QString swaySocket() const { return runtimeFile("sway-ipc.*.sock"); }

    // Stops at the first step that fails. Both files are written before the programs that read
    // them start.
    bool start()
    {
        QFile waybarConfig(home.filePath("waybar.json"));
        if (!waybarConfig.open(QIODevice::WriteOnly))
            return false;
        waybarConfig.write(R"({"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
            "tray": {"icon-size": 20}})");
        waybarConfig.close();
        Mac studio = unreachableLoopbackMac("Studio_A", 2); // an underscore, which dbusmenu labels must escape
        // The menu case counts on these two Macs in this order: the first gives the "Studio_A"
        // entry, the fresh one "New Mac — Not set up".
        writeProgramList(home, {studio, Mac::makeNew()});
        if (!bus.start(home))
            return false;
        if (!startHeadlessSway(sway, home, {"XDG_CURRENT_DESKTOP=sway"}))
            return false;
        if (!waybar.start("waybar", {"-c", waybarConfig.fileName()}, environment()))
            return false;
        // The app starts only when the watcher's name is on the bus, so that its icon finds a tray
        // to register with.
        if (!QTest::qWaitFor([&] { return bus.connection().interface()->isServiceRegistered(
                                          "org.kde.StatusNotifierWatcher"); },
                20000))
            return false;
        if (!app.start(tidewellProgram(), {}, environment() + QStringList {"QT_QPA_PLATFORM=wayland"}))
            return false;
        return QTest::qWaitFor(
            [&] {
                const QStringList items = registeredStatusNotifierItems(bus.connection());
                // value(0) gives an empty string while the list is still empty, where an index
                // would be out of range. Only exactly one registered item ends the wait.
                item = items.value(0);
                return items.size() == 1;
            },
            20000);
    }

    QString log()
    {
        QStringList shown;
        for (const SwayWindow& w : windows())
            shown.append(w.title);
        return "windows: " + shown.join(", ") + "\nsway: " + sway.output() + "\nwaybar: " + waybar.output() + "\ntidewell: " + app.output();
    }

    QList<SwayWindow> windows() const
    {
        QByteArray out;
        // The exit status is not looked at: output that is not a JSON object parses to an empty
        // one, and the list comes back empty.
        runCommand("swaymsg", {"-t", "get_tree", "-r"}, &out, 10000, environment());
        QList<SwayWindow> found;
        // A std::function rather than auto, because the lambda calls itself by name.
        std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            // Only application windows have an app_id; outputs and workspaces lack the key. Both
            // tests are needed, as the value of a missing key is undefined, which isNull() does
            // not count as null.
            if (!node.value("app_id").isNull() && node.contains("app_id")) {
                const QJsonObject r = node.value("rect").toObject();
                found.append({node.value("name").toString(),
                    QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                        r.value("height").toInt()),
                    node.value("focused").toBool()});
            }
            // sway keeps floating windows in a list of their own, apart from the tiled ones.
            for (const char* key : {"nodes", "floating_nodes"}) {
                for (const QJsonValue& child : node.value(key).toArray())
                    walk(child.toObject());
            }
        };
        walk(QJsonDocument::fromJson(out).object());
        return found;
    }
    std::optional<SwayWindow> window(const QString& title) const
    {
        for (const SwayWindow& w : windows()) {
            if (w.title == title)
                return w;
        }
        return std::nullopt;
    }
    int sway_msg(const QStringList& command) const
    {
        return runCommand("swaymsg", command, nullptr, 10000, environment());
    }
};

class SwayDesktopTest : public DesktopSuite<SwaySession> {
protected:
    // What waybar sends on a left click: Activate with a place inside its own widget.
    static bool clickIcon() { return callStatusNotifierItem(s->bus.connection(), s->item, "Activate", 10, 12); }

    // A click just after the panel lost the focus is taken for the click that took it (and ignored, as
    // on every desktop): clicked again, only while the panel is still closed.
    static std::optional<SwayWindow> openPanel()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!clickIcon())
                return std::nullopt;
            SwayWindow panel;
            // Copies the window from the same reading that showed it focused, so the returned
            // place and size belong to that moment and not to a later query.
            const auto focusedPanel = [&] {
                const std::optional<SwayWindow> shown = s->window("Tidewell");
                if (shown && shown->focused)
                    panel = *shown;
                return shown && shown->focused;
            };
            // Five tries of 3 seconds each: a panel that never gets the focus fails after about 15
            // seconds.
            if (QTest::qWaitFor(focusedPanel, 3000))
                return panel;
        }
        return std::nullopt;
    }

};
} // namespace

TEST_F(SwayDesktopTest, ThePanelIsANormalWindowWithinTheOutputThatEscapeCloses)
{
    const std::optional<SwayWindow> panel = openPanel();
    ASSERT_TRUE(panel) << s->log().toStdString();
    // contains() counts the edges in: a panel 400 wide fits at x = 880, where its last column is
    // 1279, but not at 881.
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(panel->rect)) << panel->rect.x() << "," << panel->rect.y();
    EXPECT_GE(panel->rect.width(), 350);
    // The first key of a new virtual keyboard can come before its keymap: sent again while still there.
    for (int attempt = 0; attempt < 5 && s->window("Tidewell"); ++attempt) {
        runCommand("wtype", {"-k", "Escape"}, nullptr, 10000, s->environment());
        if (QTest::qWaitFor([&] { return !s->window("Tidewell"); }, 2000))
            break;
    }
    EXPECT_FALSE(s->window("Tidewell"));
}

TEST_F(SwayDesktopTest, ThePanelClosesWhenTheFocusGoesElsewhere)
{
    ASSERT_TRUE(openPanel()) << s->log().toStdString();
    ASSERT_EQ(s->sway_msg({"workspace", "2"}), 0);
    // The tree holds the windows of all workspaces, seen or not, so a title that leaves it means a
    // closed window, not one hidden by the switch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->window("Tidewell"); }, 10000));
    s->sway_msg({"workspace", "1"});
    EXPECT_FALSE(s->window("Tidewell"));
    // A click while it is closed opens it again, and one while it is open closes it.
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(clickIcon());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->window("Tidewell"); }, 10000));
}

TEST_F(SwayDesktopTest, TheMenuListsTheMacsWithTheirServicesAndOpensThem)
{
    // The root of a dbusmenu layout has the id 0, so any other id means that no menu was read.
    const MenuEntry menu = statusNotifierMenu(s->bus.connection(), s->item);
    ASSERT_EQ(menu.id, 0) << s->log().toStdString();
    const QStringList top = menu.shownLabels();
    ASSERT_EQ(top.size(), 7) << top.join(" | ").toStdString();
    EXPECT_EQ(top[0], "Open Tidewell");
    // The text after the dash is left open. The single underscore shows that the escaping came out
    // right, since dbusmenu takes a lone one as the mark of an access key.
    EXPECT_TRUE(top[2].startsWith("Studio_A — ")) << top[2].toStdString();
    EXPECT_EQ(top[3], "New Mac — Not set up");
    EXPECT_EQ(top.mid(5), (QStringList {"Settings…", "Quit Tidewell"}));
    const MenuEntry* studio = menu.shownChild("Studio_A");
    ASSERT_TRUE(studio);
    EXPECT_EQ(studio->shownLabels(), (QStringList {"Screen Sharing", "Remote Login", "Screen 1", "Screen 2", "All screens"}));

    ASSERT_TRUE(clickStatusNotifierMenuEntry(s->bus.connection(), s->item, studio->shownChild("Screen 2")->id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->window("Studio_A – Screen 2").has_value(); }, 10000))
        << s->log().toStdString();
    // The quotes are part of sway's criteria syntax and hold the title together across its spaces.
    // Titles here have an en dash, the menu labels an em dash.
    s->sway_msg({"[title=\"Studio_A – Screen 2\"]", "kill"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->window("Studio_A – Screen 2"); }, 10000));

    // "Open Tidewell" opens the panel.
    ASSERT_TRUE(clickStatusNotifierMenuEntry(s->bus.connection(), s->item, menu.shownChild("Open Tidewell")->id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->window("Tidewell").has_value(); }, 10000));
    // With the panel open, this click closes it, which leaves the session as the next case expects
    // it.
    ASSERT_TRUE(clickIcon());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->window("Tidewell"); }, 10000));
}
