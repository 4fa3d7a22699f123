// GNOME Shell 43 on Wayland, nested in an Xvfb: without a tray extension Tidewell opens its main window
// (and a second start leaves just that window); once the AppIndicator extension is turned on, the icon docks and
// its menu, the only thing a click on it opens, lists the Macs and opens their services and screens.
// One GNOME session serves every case, in order.
#include "DesktopSuite.h"
#include "GnomeShellSession.h"

#include <gtest/gtest.h>

namespace {
using GnomeDesktopTest = DesktopSuite<GnomeWaylandSession>;
} // namespace

TEST_F(GnomeDesktopTest, WithoutAnExtensionTheMainWindowShowsAndASecondStartMakesNoOther)
{
    ASSERT_TRUE(s->app.start(tidewellProgram(), {}, s->clientEnvironment()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").size() == 1; }, 20000))
        << s->log().toStdString();
    ASSERT_TRUE(s->leaveOverview());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").value(0).focused; }, 10000))
        << s->log().toStdString();

    const quint64 mainId = s->windowsTitled("Tidewell").value(0).id;

    // A second start ends at once and leaves the one window, which it asks to come forward (GNOME does
    // so only with the activation token a launcher gives: the copy hands it on; a test has none).
    TestProcess second;
    ASSERT_TRUE(second.start(tidewellProgram(), {}, s->clientEnvironment()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.running(); }, 20000));
    const QList<ShellWindow> shown = s->windowsTitled("Tidewell");
    ASSERT_EQ(shown.size(), 1) << s->log().toStdString();
    EXPECT_EQ(shown.first().id, mainId);
    EXPECT_TRUE(s->app.running());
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
