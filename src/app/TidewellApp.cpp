#include "app/TidewellApp.h"

#include "ui/common/SymbolIcons.h"
#include "ui/menu/MenuView.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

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
    connect(&m_trayWait, &QTimer::timeout, this, &TidewellApp::fallBackToSettings);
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
    connect(&m_trayWatch, &TrayWatch::trayAppeared, this, [this] {
        if (m_trayWatch.trayPresent())
            dockIcon();
    });
    if (m_trayWatch.trayPresent()) {
        dockIcon();
        return;
    }
    if (trayWait.count() > 0)
        m_trayWait.start(trayWait);
    else
        fallBackToSettings();
}

void TidewellApp::dockIcon()
{
    m_trayWait.stop();
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_tray) {
        // A tray that came back: a StatusNotifierItem registers again only when it is shown again.
        m_tray->hide();
        m_tray->show();
        return;
    }
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(tr("Settings…"), this, &TidewellApp::openSettings);
    m_trayMenu->addAction(tr("Quit Tidewell"), this, &TidewellApp::quit);
    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setToolTip(m_toolTip);
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, &TidewellApp::trayActivated);
    m_tray->show();
}

void TidewellApp::fallBackToSettings()
{
    std::fputs("Tidewell: no system tray found (on GNOME, enable an AppIndicator extension); "
               "opening the settings window instead.\n",
        stderr);
    QApplication::setQuitOnLastWindowClosed(true);
    openSettings();
}

void TidewellApp::showPanel()
{
    if (!m_tray) {
        openSettings();
        return;
    }
    m_panel.open(iconGeometry(), QCursor::pos());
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

void TidewellApp::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A quick second click arrives as a double click; it still means "close" (or "open" again). A
    // right click shows the icon's own menu.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        m_panel.toggle(iconGeometry(), QCursor::pos());
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}
