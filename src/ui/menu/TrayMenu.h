#pragma once
// The tray icon's menu, a complete way in where a click on the icon opens nothing else (GNOME's
// AppIndicator, bars that show only menus): "Open Tidewell", a submenu per Mac (the first 25; "All
// Macs…" opens the panel for the rest) with its status in the title and its services and pinned
// screens inside, then "Settings…" and "Quit Tidewell". Every entry exists from the start and is shown,
// hidden or renamed as the store changes, so the menu follows the store in place, also while it is open
// and when a tray exports it over D-Bus (where submenus added later would stay empty).
#include "model/Mac.h"

#include <QMenu>

#include <array>
#include <vector>

class MacStore;
class MenuActions;

class TrayMenu : public QMenu {
    Q_OBJECT
public:
    // `overDBus`: the tray shows the menu from its D-Bus copy (dbusmenu), whose labels mark mnemonics
    // with "_" where Qt's own menus use "&".
    TrayMenu(MacStore& store, MenuActions& actions, bool overDBus = false, QWidget* parent = nullptr);

    static constexpr int macLimit = 25;
    static constexpr int screenLimit = 4;

signals:
    // "Open Tidewell" or "All Macs…".
    void panelRequested();

private:
    struct MacEntry {
        QMenu* menu = nullptr;
        std::array<QAction*, 3> services {}; // screen, ssh, files
        std::array<QAction*, screenLimit> screens {};
        QAction* allScreens = nullptr;
        QAction* wake = nullptr;
        QAction* settings = nullptr; // for a Mac with nothing else to offer
        Mac mac;
    };

    MacEntry makeEntry(int index);
    void showMacs();
    void showStatus();
    void showEntry(MacEntry& entry, const Mac& mac);
    void showEntryStatus(MacEntry& entry);

    MacStore& m_store;
    MenuActions& m_actions;
    std::vector<MacEntry> m_entries;
    QAction* m_allMacs = nullptr;
    bool m_overDBus = false;
};
