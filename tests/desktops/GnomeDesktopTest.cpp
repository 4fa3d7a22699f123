// GNOME Shell 43 on Wayland, nested in an Xvfb: without a tray extension Tidewell opens its main window
// (a second start leaves just that window, and raises it when a launcher gave it GNOME's token); once
// the AppIndicator extension is turned on, the icon docks and its menu, the only thing a click on it
// opens, lists the Macs and opens their services and screens.
// One GNOME session serves every case, in order.
#include "DesktopSuite.h"
#include "GnomeShellSession.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {
using GnomeDesktopTest = DesktopSuite<GnomeWaylandSession>;
} // namespace

TEST_F(GnomeDesktopTest, WithoutAnExtensionTheMainWindowShowsAndASecondStartRaisesIt)
{
    ASSERT_TRUE(s->app.start(tidewellProgram(), {}, s->clientEnvironment()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").size() == 1; }, 20000))
        << s->log().toStdString();
    ASSERT_TRUE(s->leaveOverview());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").value(0).focused; }, 10000))
        << s->log().toStdString();

    const quint64 mainId = s->windowsTitled("Tidewell").value(0).id;

    // A second start ends at once and leaves the one window.
    TestProcess second;
    ASSERT_TRUE(second.start(tidewellProgram(), {}, s->clientEnvironment()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.running(); }, 20000));
    const QList<ShellWindow> shown = s->windowsTitled("Tidewell");
    ASSERT_EQ(shown.size(), 1) << s->log().toStdString();
    EXPECT_EQ(shown.first().id, mainId);
    EXPECT_TRUE(s->app.running());

    // Started from a launcher the user clicked, which covers the window, with the token GNOME gives
    // for that click: the running copy's window comes forward. Mutter raises a window only for a token.
    const QString launcherProgram = QCoreApplication::applicationDirPath() + "/wayland-launcher";
    if (!QFile::exists(launcherProgram))
        GTEST_SKIP() << "wayland-launcher was not built (libwayland-dev, wayland-protocols)";
    TestProcess launcher;
    ASSERT_TRUE(launcher.start(launcherProgram, {}, s->clientEnvironment()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Launcher").value(0).focused; }, 20000))
        << s->log().toStdString() << launcher.output().toStdString();
    QString token;
    for (int attempt = 0; attempt < 5 && token.isEmpty(); ++attempt) {
        ASSERT_EQ(runCommand("xdotool", {"mousemove", "640", "400", "click", "1"}, nullptr, 10000,
                      {"DISPLAY=" + s->xvfb.display()}),
            0);
        if (QTest::qWaitFor(
                [&] { return !(token = launcher.output().trimmed().section('\n', 0, 0)).isEmpty(); }, 3000))
            break;
    }
    ASSERT_FALSE(token.isEmpty()) << launcher.output().toStdString();
    EXPECT_FALSE(s->windowsTitled("Tidewell").value(0).focused);

    TestProcess fromLauncher;
    ASSERT_TRUE(fromLauncher.start(
        tidewellProgram(), {}, s->clientEnvironment() + QStringList {"XDG_ACTIVATION_TOKEN=" + token}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fromLauncher.running(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").value(0).focused; }, 10000))
        << s->log().toStdString();
    EXPECT_EQ(s->windowsTitled("Tidewell").size(), 1);
    launcher.stop();
}

TEST_F(GnomeDesktopTest, WithTheAppIndicatorExtensionTheIconsMenuListsTheMacsAndOpensThem)
{
    ASSERT_TRUE(s->app.running()) << s->log().toStdString();
    ASSERT_TRUE(s->writeSettings(true));
    // The extension's watcher comes, and the running program's icon docks in it.
    QString item;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            item = registeredStatusNotifierItems(s->bus.connection()).value(0);
            return !item.isEmpty();
        },
        30000))
        << s->log().toStdString();
    MenuEntry menu;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = statusNotifierMenu(s->bus.connection(), item);
            return menu.shownChild("Studio") != nullptr;
        },
        10000))
        << menu.shownLabels().join(" | ").toStdString();
    EXPECT_EQ(menu.shownLabels().first(), "Open Tidewell");
    const MenuEntry* studio = menu.shownChild("Studio");
    EXPECT_EQ(studio->shownLabels(), (QStringList {"Screen Sharing", "Remote Login", "Screen 1"}));
    EXPECT_TRUE(menu.shownChild("New Mac — Not set up"));

    ASSERT_TRUE(clickStatusNotifierMenuEntry(s->bus.connection(), item, studio->shownChild("Screen 1")->id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Studio – Screen 1").size() == 1; }, 20000))
        << s->log().toStdString();
}
