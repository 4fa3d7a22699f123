// The tray icon's menu: its fixed entries, a submenu per Mac with its status and its services and
// screens, the limit with "All Macs…", and updates in place as the store changes.
#include "ui/menu/TrayMenu.h"

#include "store/MacStore.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Checks the tray menu through its QAction objects, reading their texts and triggering them
// without opening the menu. The fixture joins a TrayMenu to a real MacStore with short polling
// times, and fakes record the addresses, viewers and windows that the entries ask for. The menu
// follows the store directly, so texts are read right after setMacs() with no event loop in
// between; only a probe's answer needs a wait. The Macs used here sit on loopback with ports where
// nothing listens, unless a test passes the port of its own listener.
Mac loopbackMac(const QString& name, int screenPort = 1)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = "127.0.0.1";
    mac.screen.port = screenPort;
    mac.ssh.port = 1; // nothing listens there
    mac.files.enabled = false;
    return mac;
}

// The texts of the visible entries, separators as "-".
QStringList shownTexts(const QMenu* menu)
{
    QStringList texts;
    // Hidden entries are skipped because the menu keeps its actions and only hides the ones it
    // does not need.
    for (const QAction* action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

class TrayMenuTest : public ::testing::Test {
protected:
    TrayMenuTest()
    {
        MacStoreOptions options = m_file.options();
        options.urlOpener = &urlOpener;
        // Both intervals are equal, so the tests run at the same pace whether or not fast polling
        // is on.
        options.pollInterval = std::chrono::milliseconds(100);
        options.fastPollInterval = std::chrono::milliseconds(100);
        options.probeTimeoutSeconds = 1.0;
        store = std::make_unique<MacStore>(options);
        menu = std::make_unique<TrayMenu>(*store, actions);
    }

    QMenu* macMenu(int index) const
    {
        // The index is the zero-based place in the list: the first Mac is "mac-0". The result is
        // null when there is no such entry or it has no submenu.
        auto* action = menu->findChild<QAction*>(QStringLiteral("mac-%1").arg(index));
        return action ? action->menu() : nullptr;
    }
    QAction* entry(int index, const char* name) const
    {
        QMenu* sub = macMenu(index);
        return sub ? sub->findChild<QAction*>(name) : nullptr;
    }

    // Declared in the order of use: the menu is destroyed first, then the store, then what the
    // store and the menu point to.
    TemporaryListFile m_file;
    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> store;
    std::unique_ptr<TrayMenu> menu;
};
} // namespace

TEST_F(TrayMenuTest, OpensTidewellThenOneSubmenuPerMacThenSettingsAndQuit)
{
    // With no Macs, the separators before and after their place stand side by side.
    EXPECT_EQ(shownTexts(menu.get()), (QStringList {"Open Tidewell", "-", "-", "Settings…", "Quit Tidewell"}));

    Mac studio = loopbackMac("Studio");
    studio.pinnedScreens = 2;
    // Straight from makeNew(), with nothing filled in, which is what gives "Not set up".
    Mac fresh = Mac::makeNew();
    store->setMacs({studio, fresh});
    // No probe has had time to answer, so the configured Mac still reads "Checking…".
    EXPECT_EQ(shownTexts(menu.get()),
        (QStringList {"Open Tidewell", "-", "Studio — Checking…", "New Mac — Not set up", "-", "Settings…",
            "Quit Tidewell"}));
    // Files are off in loopbackMac(), so no entry for them appears; the two pinned screens give
    // one entry each and then "All screens".
    EXPECT_EQ(shownTexts(macMenu(0)),
        (QStringList {"Screen Sharing", "Remote Login", "Screen 1", "Screen 2", "All screens"}));
    macMenu(0)->findChild<QAction*>("allScreens")->trigger();
    EXPECT_EQ(actions.allScreensOpened, QList<QUuid> {studio.id});
    // A Mac with nothing to open leads to its settings.
    EXPECT_EQ(shownTexts(macMenu(1)), (QStringList {"Settings…"}));

    QSignalSpy panel(menu.get(), &TrayMenu::panelRequested);
    menu->findChild<QAction*>("openTidewell")->trigger();
    EXPECT_EQ(panel.size(), 1);
    menu->findChild<QAction*>("settings")->trigger();
    EXPECT_EQ(actions.settingsOpened, 1);
    menu->findChild<QAction*>("quit")->trigger();
    EXPECT_EQ(actions.quits, 1);
}

TEST_F(TrayMenuTest, EntriesOpenTheMacsServicesScreensAndSettings)
{
    Mac studio = loopbackMac("Studio");
    studio.user = "anna";
    studio.pinnedScreens = 2;
    const Mac fresh = Mac::makeNew();
    store->setMacs({studio, fresh});

    // SSH goes out as a URL through the opener, with the Mac's user in it, and not through the
    // menu actions.
    entry(0, "ssh")->trigger();
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.first().scheme(), "ssh");
    EXPECT_EQ(urlOpener.opened.first().userName(), "anna");
    // The number in the entry's name is the one handed to the viewer.
    entry(0, "pinned-1")->trigger();
    ASSERT_EQ(actions.viewersOpened.size(), 1);
    EXPECT_EQ(actions.viewersOpened.first(), qMakePair(studio.id, 1));
    // Selects the Mac in the store as well as asking for the window, so the window opens on the
    // right page.
    entry(1, "macSettings")->trigger();
    EXPECT_EQ(store->settingsSelection(), SettingsItem::mac(fresh.id));
    EXPECT_EQ(actions.settingsOpened, 1);
}

TEST_F(TrayMenuTest, FollowsTheStoreInPlace)
{
    QTcpServer listener;
    // Port 0 lets the system pick a free port, which serverPort() then reports. The listener never
    // sends a byte; accepting the connection is enough for "Online".
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const Mac studio = loopbackMac("Studio", listener.serverPort());
    store->setMacs({studio});
    QAction* first = menu->findChild<QAction*>("mac-0");
    // Taken before the changes, so that the comparison at the end is between the same pointers.
    const QList<QAction*> before = menu->actions();
    // Going online changes the title only.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->text() == "Studio — Online"; }, 10000)) << first->text().toStdString();

    Mac renamed = studio;
    renamed.name = "Tom & Jerry";
    renamed.ssh.enabled = false;
    store->updateMac(renamed);
    store->addMac();
    // Skips "Open Tidewell" and the separator and takes the two Macs. The status word comes from
    // the store, so the check does not hang on the timing of a probe.
    EXPECT_EQ(shownTexts(menu.get()).mid(2, 2),
        (QStringList {"Tom && Jerry — " + store->statusWord(renamed), "New Mac — Not set up"}));
    EXPECT_EQ(shownTexts(macMenu(0)), QStringList {"Screen Sharing"});
    // The same entries all along: the menu is never rebuilt, so an open menu (or a tray's copy) stays.
    EXPECT_EQ(menu->actions(), before);
    EXPECT_EQ(menu->findChild<QAction*>("mac-0"), first);
}

TEST_F(TrayMenuTest, NamesKeepTheirAmpersandsAndUnderscores)
{
    // A dbusmenu label marks a mnemonic with "_" (Qt turns the first "&" into one). A name's controls
    // would break the line or reverse the status after it.
    const struct {
        QString name;
        // Each "&" is doubled, because a menu would take a single one as the mark of a mnemonic.
        QString inMenu;
        // As in the menu, but with each "_" doubled too: "build_box & co" becomes "build__box &&
        // co".
        QString overDBus;
    } cases[] = {
        {"build_box & co", "build_box && co", "build__box && co"},
        {QString::fromUtf16(u"\u202Ebuild_box\n& co"), "build_box && co", "build__box && co"},
        {"a\tb&&c", "a b&&&&c", "a b&&&&c"},
    };
    // A second menu on the same store, built for export, so one setMacs() updates both and their
    // labels can be compared.
    TrayMenu exported(*store, actions, true);
    for (const auto& c : cases) {
        const Mac mac = loopbackMac(c.name);
        store->setMacs({mac});
        const QString status = store->statusWord(mac);
        EXPECT_EQ(menu->findChild<QAction*>("mac-0")->text(), c.inMenu + " — " + status);
        EXPECT_EQ(exported.findChild<QAction*>("mac-0")->text(), c.overDBus + " — " + status);
    }
}

TEST_F(TrayMenuTest, ManyMacsShowTheFirst25AndAllMacs)
{
    QList<Mac> macs;
    for (int i = 0; i < 30; ++i)
        macs.append(loopbackMac(QStringLiteral("Mac %1").arg(i + 1)));
    store->setMacs(macs);
    const QStringList texts = shownTexts(menu.get());
    // With a limit of 25 this is 2 + 25 + 1 + 3 = 31: the opening entry and its separator, the
    // Macs, "All Macs…", then a separator, Settings and Quit.
    ASSERT_EQ(texts.size(), 2 + TrayMenu::macLimit + 1 + 3);
    EXPECT_EQ(texts[2], "Mac 1 — Checking…");
    // Index 2 + 25 - 1 = 26 is the last Mac shown; the next index holds "All Macs…".
    EXPECT_EQ(texts[2 + TrayMenu::macLimit - 1], "Mac 25 — Checking…");
    EXPECT_EQ(texts[2 + TrayMenu::macLimit], "All Macs…");
    QSignalSpy panel(menu.get(), &TrayMenu::panelRequested);
    menu->findChild<QAction*>("allMacs")->trigger();
    EXPECT_EQ(panel.size(), 1);

    store->setMacs(macs.mid(0, 3));
    // Below the limit "All Macs…" is hidden again, which leaves 8 texts.
    EXPECT_EQ(shownTexts(menu.get()).size(), 2 + 3 + 3);
}
