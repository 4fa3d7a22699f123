// The "Add a Mac" menu against a real avahi-daemon: services published with avahi-publish show up as
// one Mac per host, one click adds the record, a listed Mac is marked, and without a daemon the menu
// says discovery is unavailable. Only inside the test runner's loopback-only network namespace.
#include "../ui/settings/SettingsFixture.h"
#include "platform/AvahiBrowser.h"
#include "support/AvahiDaemon.h"
#include "ui/common/SymbolIcons.h"
#include "ui/settings/NearbyMacsMenu.h"
#include "ui/settings/Sidebar.h"

#include <QAction>
#include <QToolButton>

namespace {

class DiscoveryAvahiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { avahitest::pointSystemBusHere(); }

    void SetUp() override
    {
        if (const QString reason = avahitest::unsupportedReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    NearbyMacsMenu& showMenu()
    {
        SettingsView& view = fixture.showView({.makeServiceBrowser = [] { return std::make_unique<AvahiBrowser>(); }});
        return *child<Sidebar>(&view, {})->addMenu();
    }

    static QList<QAction*> actionsNamed(const QMenu& menu, const QString& name)
    {
        QList<QAction*> found;
        for (QAction* action : menu.actions())
            if (action->objectName() == name)
                found.append(action);
        return found;
    }

    SettingsFixture fixture {{macNamed("Office", "alice@Office.local")}};
};

TEST_F(DiscoveryAvahiTest, PublishedServicesBecomeOneMacPerHostAddedInOneClick)
{
    avahitest::Daemon daemon;
    ASSERT_TRUE(daemon.start());
    auto screen = daemon.publish("Studio", "_rfb._tcp", 5900, "studio.local");
    auto shell = daemon.publish("Studio", "_ssh._tcp", 2222, "studio.local");
    auto info = daemon.publish("Studio", "_device-info._tcp", 0, "studio.local", {"model=MacBookPro18,3"});
    auto office = daemon.publish("Office", "_smb._tcp", 445, "office.local");
    ASSERT_TRUE(screen && shell && info && office);

    NearbyMacsMenu& menu = showMenu();
    ASSERT_TRUE(menu.isBrowsing());
    const QImage laptop = symbolIcon("laptopcomputer").pixmap(16).toImage();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QAction*> found = actionsNamed(menu, "nearbyMacAction");
            // The model's record may resolve after the services: wait until the icon shows it.
            return found.size() == 2 && found.last()->text() == "Studio — studio.local · Screen, SSH"
                && found.last()->icon().pixmap(16).toImage() == laptop;
        },
        60000))
        << "menu holds: " << [&] {
               QStringList texts;
               for (QAction* action : menu.actions())
                   texts.append(action->text());
               return texts.join(" | ").toStdString();
           }();
    const QList<QAction*> found = actionsNamed(menu, "nearbyMacAction");
    // "Office" is in the list already (another letter case, with a user name): marked, not offered.
    EXPECT_EQ(found.first()->text(), "Office — office.local · Files (in your list)");
    EXPECT_FALSE(found.first()->isEnabled());
    ASSERT_TRUE(found.last()->isEnabled());

    found.last()->trigger();
    ASSERT_EQ(fixture.store->macs().size(), 2);
    const Mac added = fixture.store->macs().last();
    EXPECT_EQ(added.name, "Studio");
    EXPECT_EQ(added.address, "studio.local");
    EXPECT_EQ(added.symbol, "laptopcomputer");
    EXPECT_TRUE(added.screen.enabled);
    EXPECT_EQ(added.screen.port, std::nullopt);
    EXPECT_TRUE(added.ssh.enabled);
    EXPECT_EQ(added.ssh.port, 2222);
    EXPECT_FALSE(added.files.enabled);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(added.id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actionsNamed(menu, "nearbyMacAction").last()->isEnabled(); }, 20000))
        << "now listed, so marked";

    // A Mac that stops advertising leaves the menu.
    office->stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return actionsNamed(menu, "nearbyMacAction").size() == 1; }, 60000));

    // Closing the window stops browsing.
    fixture.view->hide();
    EXPECT_FALSE(menu.isBrowsing());
    daemon.stop();
}

// An announced name may hold anything: the menu shows it on one line, "&" as itself and nothing that
// reorders the entry, and "Add" keeps the name as it was announced.
TEST_F(DiscoveryAvahiTest, AnnouncedNamesAreShownLiterallyAndAddedAsAnnounced)
{
    avahitest::Daemon daemon;
    ASSERT_TRUE(daemon.start());
    const QString announced = QString::fromUtf16(u"R&D \u202Elab\nmini");
    auto screen = daemon.publish(announced, "_rfb._tcp", 5900, "lab.local");
    ASSERT_TRUE(screen);

    NearbyMacsMenu& menu = showMenu();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QAction*> found = actionsNamed(menu, "nearbyMacAction");
            return found.size() == 1 && found.first()->text() == "R&&D lab mini — lab.local · Screen";
        },
        60000))
        << [&] {
               QStringList texts;
               for (QAction* action : menu.actions())
                   texts.append(action->text());
               return texts.join(" | ").toStdString();
           }();
    const QList<QAction*> found = actionsNamed(menu, "nearbyMacAction");
    ASSERT_EQ(found.size(), 1);
    found.first()->trigger();
    ASSERT_EQ(fixture.store->macs().size(), 2);
    EXPECT_EQ(fixture.store->macs().last().name, announced);
    daemon.stop();
}

TEST_F(DiscoveryAvahiTest, WithoutADaemonTheMenuSaysDiscoveryIsUnavailable)
{
    NearbyMacsMenu& menu = showMenu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actionsNamed(menu, "discoveryUnavailableNote").isEmpty(); }, 30000));
    ASSERT_FALSE(actionsNamed(menu, "addBlankMacAction").isEmpty());
    actionsNamed(menu, "addBlankMacAction").first()->trigger();
    EXPECT_EQ(fixture.store->macs().size(), 2) << "the blank record is still offered";
}

} // namespace
