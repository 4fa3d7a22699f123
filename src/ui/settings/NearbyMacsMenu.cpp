/*
 * Fills a menu from three sources: a fixed entry for a blank Mac, the services a browser reports,
 * and the store's list, which decides what is marked as already listed. Signals from the browser
 * change m_nearby or m_unavailable and then request a rebuild, which throws away the actions and
 * makes them again from that state. Choosing an entry only emits a signal, so adding the Mac is
 * left to the receiver.
 */
#include "ui/settings/NearbyMacsMenu.h"

#include "platform/ServiceBrowser.h"
#include "store/MacStore.h"
#include "ui/common/DisplayText.h"
#include "ui/common/SymbolIcons.h"

#include <QStringList>
#include <QTimer>

#include <utility>

NearbyMacsMenu::NearbyMacsMenu(MacStore& store, ServiceBrowserFactory makeBrowser, QWidget* parent)
    : QMenu(parent)
    , m_store(store)
    , m_makeBrowser(std::move(makeBrowser))
{
    setObjectName("addMacMenu");
    connect(&m_store, &MacStore::macsChanged, this, &NearbyMacsMenu::scheduleRebuild);
    rebuild();
}

// Defined here, where ServiceBrowser is a complete type, because the unique_ptr needs that to
// delete it.
NearbyMacsMenu::~NearbyMacsMenu() = default;

void NearbyMacsMenu::setBrowsing(bool on)
{
    // A call that changes nothing returns early, but asking for browsing again after a failure
    // starts over with a new browser, so discovery can recover.
    if (on == isBrowsing() && !(on && m_unavailable))
        return;
    m_browser.reset();
    m_nearby.clear();
    m_unavailable = false;
    if (on && m_makeBrowser)
        m_browser = m_makeBrowser();
    if (m_browser) {
        connect(m_browser.get(), &ServiceBrowser::serviceFound, this, [this](const AdvertisedService& service) {
            m_nearby.add(service);
            scheduleRebuild();
        });
        connect(m_browser.get(), &ServiceBrowser::serviceLost, this, [this](const QString& key) {
            m_nearby.remove(key);
            scheduleRebuild();
        });
        // The browser stays in place here, as it is still emitting this signal; a later
        // setBrowsing replaces or drops it.
        connect(m_browser.get(), &ServiceBrowser::unavailable, this, [this] {
            m_nearby.clear();
            m_unavailable = true;
            scheduleRebuild();
        });
        // Called after the connections, so that a signal emitted during the call is not missed.
        m_browser->browse(NearbyMacs::browsedTypes());
    } else if (on) {
        m_unavailable = true;
    }
    rebuild();
}

// A burst of advertisements, or the click that adds a Mac (its action is still running), is answered by
// one rebuild once control is back in the event loop.
void NearbyMacsMenu::scheduleRebuild()
{
    if (std::exchange(m_rebuildPending, true))
        return;
    QTimer::singleShot(0, this, &NearbyMacsMenu::rebuild);
}

void NearbyMacsMenu::rebuild()
{
    // Reset first, so a change arriving from here on queues another rebuild.
    m_rebuildPending = false;
    clear();
    QAction* blank = addAction(symbolIcon("plus"), tr("New Mac"));
    blank->setObjectName("addBlankMacAction");
    connect(blank, &QAction::triggered, this, &NearbyMacsMenu::blankRequested);
    addSection(tr("On this network"));
    if (m_unavailable) {
        addNote(tr("Discovery is unavailable: the Avahi daemon is not running."), "discoveryUnavailableNote");
        return;
    }
    const QList<NearbyMac> found = m_nearby.macs();
    if (found.isEmpty()) {
        addNote(tr("Looking for Macs…"), "discoverySearchingNote");
        return;
    }
    const QList<Mac> listed = m_store.macs();
    for (const NearbyMac& nearby : found)
        addNearbyAction(nearby, isListed(nearby, listed));
}

void NearbyMacsMenu::addNearbyAction(const NearbyMac& nearby, bool listed)
{
    QStringList services;
    for (Service service : nearby.services)
        services.append(serviceShortLabel(service));
    // Both names come from the network as announced: shown as they are, never as shortcuts or controls.
    const QString text = tr("%1 — %2 · %3")
                             .arg(literalMnemonicText(nearby.name), literalMnemonicText(nearby.hostName),
                                 services.join(tr(", ")));
    QAction* action = addAction(symbolIcon(nearby.symbol), listed ? tr("%1 (in your list)").arg(text) : text);
    action->setObjectName("nearbyMacAction");
    action->setData(nearby.hostName);
    action->setEnabled(!listed);
    if (listed)
        action->setToolTip(tr("This Mac is already in your list."));
    // Captures a copy, since the reference points into rebuild's local list, which is gone by the
    // time of a click.
    connect(action, &QAction::triggered, this, [this, nearby] { emit macChosen(nearby.toMac()); });
}

void NearbyMacsMenu::addNote(const QString& text, const char* objectName)
{
    QAction* note = addAction(text);
    note->setObjectName(objectName);
    note->setEnabled(false);
}
