#include "app/TidewellApp.h"

#include "ui/common/SymbolIcons.h"
#include "app/DesktopSession.h"
#include "app/TrayAdvice.h"
#include "ui/menu/MenuView.h"
#include "ui/menu/TrayMenu.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>

TidewellApp::TidewellApp(MacStoreOptions storeOptions, WindowContent content, QObject* parent)
    : QObject(parent)
    , m_store(std::move(storeOptions))
    , m_windows(m_store, std::move(content))
    , m_icon(trayIcon(false))
{
    m_panel.setContent(new MenuView(m_store, *this));

    // The icon is re-evaluated on every change the store publishes.
    for (const auto signal : {&MacStore::macsChanged, &MacStore::availabilityChanged, &MacStore::hintChanged,
             &MacStore::settingsSelectionChanged, &MacStore::loginItemMessageChanged, &MacStore::changed})
        connect(&m_store, signal, this, &TidewellApp::showOnlineState);
    showOnlineState();
    connect(&m_store, &MacStore::wholeDesktopViewerRequested, this,
        [this](const QUuid& macID) { openViewer(macID, ViewerTarget::wholeDesktopSlot); });

    m_trayWait.setSingleShot(true);
    connect(&m_trayWait, &QTimer::timeout, this, &TidewellApp::showMainWindow);
    m_hostGrace.setSingleShot(true);
    m_hostGrace.setInterval(std::chrono::seconds(3));
    connect(&m_hostGrace, &QTimer::timeout, this, &TidewellApp::dockIcon);
}

TidewellApp::~TidewellApp()
{
    // Closing the panel clears the hint; let that happen while everything is still here, and stop
    // following the store before the tray icon goes.
    m_panel.hide();
    disconnect(&m_store, nullptr, this, nullptr);
}

void TidewellApp::start(std::chrono::milliseconds trayWait)
{
    connect(&m_trayWatch, &TrayWatch::trayAppeared, this, [this] { trayAppeared(true); });
    connect(&m_trayWatch, &TrayWatch::statusNotifierWatcherAppeared, this, [this] {
        // A restarted watcher knows nothing of the item: showing it again registers it.
        if (m_tray && !m_trayWatch.ownItemRegistered()) {
            m_tray->hide();
            m_tray->show();
        }
    });
    if (trayWait.count() > 0)
        m_trayWait.start(trayWait);
    trayAppeared(false);
    if (!m_tray && !m_hostGrace.isActive() && trayWait.count() <= 0)
        showMainWindow();
}

void TidewellApp::trayAppeared(bool late)
{
    if (m_tray)
        return;
    if (m_trayWatch.statusNotifierHostPresent()) {
        dockIcon();
        return;
    }
    if (!m_trayWatch.xembedTrayPresent())
        return;
    // Qt chooses the kind of icon once per run, when the first one is made. A panel that offers both
    // kinds (xfce4-panel) may take its XEmbed selection a moment before its StatusNotifierItem host
    // registers: a tray that has just come, or a watcher still without a host, gets that moment.
    if (late || m_trayWatch.statusNotifierWatcherPresent()) {
        if (!m_hostGrace.isActive())
            m_hostGrace.start();
        return;
    }
    dockIcon();
}

void TidewellApp::dockIcon()
{
    m_trayWait.stop();
    m_hostGrace.stop();
    if (m_tray)
        return;
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt shows the icon as a status notifier item (its menu over D-Bus) where a host is registered.
    m_trayMenu = std::make_unique<TrayMenu>(m_store, menuActions(), m_trayWatch.statusNotifierHostPresent());
    connect(m_trayMenu.get(), &TrayMenu::panelRequested, this, [this] { showPanel(); });
    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setToolTip(m_toolTip);
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, &TidewellApp::trayActivated);
    m_tray->show();
}

void TidewellApp::showMainWindow()
{
    if (!m_mainWindow) {
        const QString advice = trayAdvice(currentDesktop());
        std::fprintf(stderr, "Tidewell: no system tray found. %s\n", qPrintable(advice));
        m_mainWindow = std::make_unique<MainWindow>(m_store, menuActions(), advice);
        connect(m_mainWindow.get(), &MainWindow::closed, this, &TidewellApp::mainWindowClosed);
    }
    bringForward(m_mainWindow.get());
}

void TidewellApp::mainWindowClosed()
{
    // Once the icon has docked, it is the way back in.
    if (!m_tray)
        quit();
}

void TidewellApp::showPanel(const QString& activationToken)
{
    useActivationToken(activationToken);
    if (!m_tray) {
        showMainWindow();
        return;
    }
    m_panel.open(iconGeometry(), knownPointer());
}

void TidewellApp::openSettings()
{
    m_panel.hide();
    m_windows.openSettings();
}

void TidewellApp::openViewer(const QUuid& macID, int slot)
{
    m_panel.hide();
    m_windows.openViewer({macID, slot});
}

void TidewellApp::openAllScreens(const QUuid& macID)
{
    m_panel.hide();
    const auto mac = std::find_if(
        m_store.macs().begin(), m_store.macs().end(), [&](const Mac& m) { return m.id == macID; });
    if (mac != m_store.macs().end())
        m_windows.openAllScreens(macID, int(mac->pinnedScreens));
}

void TidewellApp::quit()
{
    m_panel.hide();
    QCoreApplication::quit();
}

void TidewellApp::showOnlineState()
{
    const int online = m_store.onlineMacCount();
    if (online != m_onlineCount) {
        m_onlineCount = online;
        m_toolTip = tr("Tidewell") + u'\n' + tr("%n Mac(s) online", nullptr, online);
        if (m_tray)
            m_tray->setToolTip(m_toolTip);
    }
    const bool filled = online > 0;
    if (filled == m_trayFilled)
        return;
    m_trayFilled = filled;
    m_icon = trayIcon(filled);
    if (m_tray)
        m_tray->setIcon(m_icon);
}

std::optional<QRect> TidewellApp::iconGeometry() const
{
    const QRect geometry = m_tray ? m_tray->geometry() : QRect();
    return geometry.isValid() && !geometry.isEmpty() ? std::optional(geometry) : std::nullopt;
}

std::optional<QPoint> TidewellApp::knownPointer()
{
    const std::optional<QPoint> told = m_log.takeTrayClickPosition();
    if (!isWaylandSession())
        return QCursor::pos();
    // In a Wayland session Qt's pointer is stale (Xwayland) or unknown. Plasma tells where its tray
    // was clicked, on the screen; other hosts give a place in their own widget (waybar) or none. It
    // can be used only where the program places its windows itself (X11).
    if (told && isPlasma(currentDesktop()) && QGuiApplication::platformName() == QLatin1String("xcb"))
        return told;
    return std::nullopt;
}

void TidewellApp::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A quick second click arrives as a double click; it still means "close" (or "open" again). A
    // middle click (a status notifier's secondary activation) does the same; a right click shows the
    // icon's own menu.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::MiddleClick:
        m_panel.toggle(iconGeometry(), knownPointer());
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::Unknown:
        break;
    }
}
