#pragma once
// The "Add a Mac" button's menu: a blank record, then the Macs found on this network ("On this
// network"), each added with one click. Macs already in the list are shown marked and cannot be added
// again. Browsing runs only while setBrowsing(true), that is while the settings window is shown.
#include "store/NearbyMacs.h"

#include <QMenu>

#include <functional>
#include <memory>

class MacStore;
class ServiceBrowser;

using ServiceBrowserFactory = std::function<std::unique_ptr<ServiceBrowser>()>;

class NearbyMacsMenu : public QMenu {
    Q_OBJECT
public:
    // An empty factory means this machine cannot browse: the section says so.
    NearbyMacsMenu(MacStore& store, ServiceBrowserFactory makeBrowser, QWidget* parent = nullptr);
    ~NearbyMacsMenu() override;

    void setBrowsing(bool on);
    bool isBrowsing() const { return m_browser != nullptr; }

signals:
    void blankRequested();
    void macChosen(const Mac& mac);

private:
    void scheduleRebuild();
    void rebuild();
    void addNearbyAction(const NearbyMac& nearby, bool listed);
    void addNote(const QString& text, const char* objectName);

    MacStore& m_store;
    ServiceBrowserFactory m_makeBrowser;
    std::unique_ptr<ServiceBrowser> m_browser;
    NearbyMacs m_nearby;
    bool m_unavailable = false;
    bool m_rebuildPending = false;
};
