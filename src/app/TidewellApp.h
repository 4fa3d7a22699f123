#pragma once
// The application: its one store, the tray icon that follows whether any Mac is online, the drop-down
// panel with the menu, the icon's own menu, and the settings and viewer windows. The icon docks
// whenever a tray is there, also one that starts later. Without a tray the program opens its main
// window, with the panel's content; closing that ends the program, unless a tray has come meanwhile.
#include "app/DropDownPanel.h"
#include "app/MainWindow.h"
#include "app/QtLogFilter.h"
#include "app/WindowManager.h"
#include "platform/TrayWatch.h"
#include "store/MacStore.h"
#include "ui/menu/MenuActions.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <memory>

class TrayMenu;

class TidewellApp : public QObject, private MenuActions {
    Q_OBJECT
public:
    TidewellApp(MacStoreOptions storeOptions, WindowContent content, QObject* parent = nullptr);
    ~TidewellApp() override;

    // Docks the tray icon, or, where there is no tray, opens the main window:
    // at once, or after `trayWait` when no tray has come by then (a start at login, which often comes
    // before the tray's).
    void start(std::chrono::milliseconds trayWait = std::chrono::milliseconds(0));
    // What a second start of the program asks for: the panel at the pointer (the main window without a
    // tray), activated with that start's activation token when it has one.
    void showPanel(const QString& activationToken = {});

    MacStore& store() { return m_store; }
    WindowManager& windows() { return m_windows; }
    DropDownPanel& panel() { return m_panel; }
    // Nothing until the program has found no tray.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    // Nothing until the icon docks.
    TrayMenu* trayMenu() const { return m_trayMenu.get(); }
    // Nothing until a tray is there: Qt picks the kind of tray icon once, when it is made.
    QSystemTrayIcon* tray() { return m_tray.get(); }
    const QIcon& trayIconNow() const { return m_icon; }
    const QString& trayToolTip() const { return m_toolTip; }
    MenuActions& menuActions() { return *this; }

private:
    void openSettings() override;
    void openViewer(const QUuid& macID, int slot) override;
    void openAllScreens(const QUuid& macID) override;
    void quit() override;

    void trayAppeared(bool late);
    void dockIcon();
    void showMainWindow();
    void mainWindowClosed();
    void showOnlineState();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    std::optional<QRect> iconGeometry() const;
    std::optional<QPoint> knownPointer();

    QtLogFilter m_log;
    MacStore m_store;
    WindowManager m_windows;
    DropDownPanel m_panel;
    TrayWatch m_trayWatch;
    QTimer m_trayWait;
    QTimer m_hostGrace; // an XEmbed tray came with a StatusNotifierWatcher: its host may follow
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<TrayMenu> m_trayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QIcon m_icon;
    QString m_toolTip;
    bool m_trayFilled = false;
    int m_onlineCount = -1;
};
