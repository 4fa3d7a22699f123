#pragma once
// The application: its one store, the tray icon that follows whether any Mac is online, the drop-down
// panel with the menu, and the settings and viewer windows. Without a system tray it says so on stderr
// and opens the settings window instead, and then ends when the last window closes.
#include "app/DropDownPanel.h"
#include "app/WindowManager.h"
#include "store/MacStore.h"
#include "ui/menu/MenuActions.h"

#include <QObject>
#include <QSystemTrayIcon>

class TidewellApp : public QObject, private MenuActions {
    Q_OBJECT
public:
    TidewellApp(MacStoreOptions storeOptions, WindowContent content, QObject* parent = nullptr);
    ~TidewellApp() override;

    // Shows the tray icon, or, where there is no tray, explains that and opens the settings window.
    void start();
    // What a second start of the program asks for: the panel at the pointer (settings without a tray).
    void showPanel();

    MacStore& store() { return m_store; }
    WindowManager& windows() { return m_windows; }
    DropDownPanel& panel() { return m_panel; }
    QSystemTrayIcon& tray() { return m_tray; }
    MenuActions& menuActions() { return *this; }

private:
    void openSettings() override;
    void openViewer(const QUuid& macID, int slot) override;
    void quit() override;

    void showOnlineState();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    std::optional<QRect> iconGeometry() const;

    MacStore m_store;
    WindowManager m_windows;
    DropDownPanel m_panel;
    QSystemTrayIcon m_tray;
    bool m_trayFilled = false;
};
