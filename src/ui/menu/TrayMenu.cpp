/*
 * Builds a fixed set of Mac submenus once, then keeps them in step with the store by filling,
 * hiding and retitling them. When the list of Macs changes, showMacs copies each Mac into the
 * entry at the same position; when only availability changes, showStatus refreshes the titles, the
 * wake item and the screen label. The actions look up their entry by position when triggered, so
 * they act on the Mac that was last stored there.
 */
#include "ui/menu/TrayMenu.h"

#include "model/AddressRules.h"
#include "store/MacStore.h"
#include "ui/common/DisplayText.h"
#include "ui/menu/MacRow.h"
#include "ui/menu/MenuActions.h"

namespace {
// A Mac's name is shown as it is: menus read "&" as a mnemonic, and a dbusmenu label "_" too (Qt turns
// the first "&" into "_" and leaves underscores as they are).
QString literal(QString text, bool overDBus)
{
    // Over D-Bus a single underscore would be taken as a mnemonic, so "my_mac" is sent as
    // "my__mac".
    if (overDBus)
        text.replace(u'_', QStringLiteral("__"));
    return literalMnemonicText(text);
}
} // namespace

TrayMenu::TrayMenu(MacStore& store, MenuActions& actions, bool overDBus, QWidget* parent)
    : QMenu(parent)
    , m_store(store)
    , m_actions(actions)
    , m_overDBus(overDBus)
{
    setObjectName("trayMenu");
    addAction(tr("Open Tidewell"), this, &TrayMenu::panelRequested)->setObjectName("openTidewell");
    addSeparator();
    for (int i = 0; i < macLimit; ++i)
        m_entries.push_back(makeEntry(i));
    m_allMacs = addAction(tr("All Macs…"), this, &TrayMenu::panelRequested);
    m_allMacs->setObjectName("allMacs");
    addSeparator();
    addAction(tr("Settings…"), this, [this] { m_actions.openSettings(); })->setObjectName("settings");
    addAction(tr("Quit Tidewell"), this, [this] { m_actions.quit(); })->setObjectName("quit");

    connect(&m_store, &MacStore::macsChanged, this, &TrayMenu::showMacs);
    connect(&m_store, &MacStore::availabilityChanged, this, &TrayMenu::showStatus);
    // Runs last because it needs all the entries and m_allMacs to exist.
    showMacs();
}

TrayMenu::MacEntry TrayMenu::makeEntry(int index)
{
    MacEntry entry;
    entry.menu = addMenu(QString());
    entry.menu->menuAction()->setObjectName(QStringLiteral("mac-%1").arg(index));
    for (const Service service : allServices) {
        QAction* action = entry.menu->addAction(serviceDisplayName(service));
        action->setObjectName(serviceString(service));
        // Captures the index, not the entry: the entry is a local that is returned and then lives
        // in a vector that may still reallocate as it grows.
        connect(action, &QAction::triggered, this,
            [this, index, service] { m_store.openService(service, m_entries[size_t(index)].mac); });
        // The enum value is the array index, so the services must stay numbered 0 to 2.
        entry.services[size_t(service)] = action;
    }
    for (int slot = 0; slot < screenLimit; ++slot) {
        // Slots count from 0 but are shown from 1: slot 0 reads "Screen 1" and is named
        // "pinned-0".
        QAction* action = entry.menu->addAction(tr("Screen %1").arg(slot + 1));
        action->setObjectName(QStringLiteral("pinned-%1").arg(slot));
        connect(action, &QAction::triggered, this,
            [this, index, slot] { m_actions.openViewer(m_entries[size_t(index)].mac.id, slot); });
        entry.screens[size_t(slot)] = action;
    }
    // Uses MacRow's translation context, so the text is looked up among the row's strings.
    entry.allScreens = entry.menu->addAction(MacRow::tr("All screens"));
    entry.allScreens->setObjectName("allScreens");
    connect(entry.allScreens, &QAction::triggered, this,
        [this, index] { m_actions.openAllScreens(m_entries[size_t(index)].mac.id); });
    entry.wake = entry.menu->addAction(tr("Wake"));
    entry.wake->setObjectName("wake");
    connect(entry.wake, &QAction::triggered, this, [this, index] { m_store.wake(m_entries[size_t(index)].mac); });
    entry.settings = entry.menu->addAction(tr("Settings…"));
    entry.settings->setObjectName("macSettings");
    connect(entry.settings, &QAction::triggered, this, [this, index] {
        m_store.setSettingsSelection(SettingsItem::mac(m_entries[size_t(index)].mac.id));
        m_actions.openSettings();
    });
    return entry;
}

void TrayMenu::showMacs()
{
    const QList<Mac>& macs = m_store.macs();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        MacEntry& entry = m_entries[i];
        // With 3 Macs, entries 0 to 2 are filled and 3 to 24 hidden. A hidden entry keeps its
        // former Mac until it is filled again.
        const bool shown = qsizetype(i) < macs.size();
        if (shown)
            showEntry(entry, macs[qsizetype(i)]);
        entry.menu->menuAction()->setVisible(shown);
    }
    // Appears from the 26th Mac on.
    m_allMacs->setVisible(macs.size() > macLimit);
}

void TrayMenu::showEntry(MacEntry& entry, const Mac& mac)
{
    // Stored first, since showEntryStatus and the actions read the Mac from the entry.
    entry.mac = mac;
    const bool setUp = isSetUp(mac);
    for (const Service service : allServices)
        entry.services[size_t(service)]->setVisible(setUp && mac.config(service).enabled);
    // A set-up Mac with 2 pinned screens shows slots 0 and 1, and with them "All screens".
    for (int slot = 0; slot < screenLimit; ++slot)
        entry.screens[size_t(slot)]->setVisible(setUp && slot < mac.pinnedScreens);
    entry.allScreens->setVisible(setUp && mac.pinnedScreens >= 2);
    entry.settings->setVisible(!rowHasButtons(mac));
    showEntryStatus(entry);
}

void TrayMenu::showStatus()
{
    // Stops at the shorter of the two lists, so the hidden entries are left alone.
    for (size_t i = 0; i < m_entries.size() && qsizetype(i) < m_store.macs().size(); ++i)
        showEntryStatus(m_entries[i]);
}

void TrayMenu::showEntryStatus(MacEntry& entry)
{
    // Both change nothing (and tell no tray) when they stay the same.
    entry.menu->setTitle(tr("%1 — %2").arg(literal(rowTitle(entry.mac), m_overDBus), m_store.statusWord(entry.mac)));
    // Hidden while a wake is under way, so it can't be chosen twice.
    entry.wake->setVisible(m_store.canWake(entry.mac) && !m_store.isWaking(entry.mac.id));
    entry.services[size_t(Service::screen)]->setText(m_store.screenGoesThroughSsh(entry.mac)
            ? MacRow::tr("Screen Sharing through SSH")
            : serviceDisplayName(Service::screen));
}
