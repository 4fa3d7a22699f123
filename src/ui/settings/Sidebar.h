#pragma once
// The settings window's sidebar: the "Add a Mac" button and the list of entries, whose selection is the
// store's settingsSelection in both directions. It keeps nothing of its own between rebuilds. Alt+Up and
// Alt+Down move the selected Mac in the list.
#include "ui/settings/NearbyMacsMenu.h"
#include "ui/settings/SidebarList.h"

#include <QWidget>

class MacStore;
class QToolButton;
class SidebarModel;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(MacStore& store, ServiceBrowserFactory makeBrowser, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    NearbyMacsMenu* addMenu() const { return m_addMenu; }

signals:
    void addMacRequested();
    void nearbyMacChosen(const Mac& mac);

protected:
    void changeEvent(QEvent* event) override;
    // The network is browsed only while the sidebar, and so the settings window, is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void selectFromStore();
    void selectionChangedByUser();
    void moveSelectedMac(int step);
    void applyBackground();

    MacStore& m_store;
    SidebarModel* m_model;
    SidebarList* m_list;
    QToolButton* m_addButton;
    NearbyMacsMenu* m_addMenu;
    bool m_syncing = false;
};
