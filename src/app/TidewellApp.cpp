#include "app/TidewellApp.h"

#include "ui/common/SymbolIcons.h"
#include "ui/menu/MenuView.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>

TidewellApp::TidewellApp(MacStoreOptions storeOptions, WindowContent content, QObject* parent)
    : QObject(parent)
    , m_store(std::move(storeOptions))
    , m_windows(m_store, std::move(content))
{
    m_panel.setContent(new MenuView(m_store, *this));

    m_tray.setToolTip(QStringLiteral("Tidewell"));
    m_tray.setIcon(trayIcon(false));
    // The icon is re-evaluated on every change the store publishes.
    for (const auto signal : {&MacStore::macsChanged, &MacStore::availabilityChanged, &MacStore::hintChanged,
             &MacStore::settingsSelectionChanged, &MacStore::loginItemMessageChanged, &MacStore::changed})
        connect(&m_store, signal, this, &TidewellApp::showOnlineState);
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TidewellApp::trayActivated);
}

TidewellApp::~TidewellApp()
{
    // Closing the panel clears the hint; let that happen while everything is still here, and stop
    // following the store before the tray icon goes.
    m_panel.hide();
    disconnect(&m_store, nullptr, this, nullptr);
}

void TidewellApp::start()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QApplication::setQuitOnLastWindowClosed(false);
        m_tray.show();
        return;
    }
    std::fputs("Tidewell: no system tray found (on GNOME, enable an AppIndicator extension); "
               "opening the settings window instead.\n",
        stderr);
    QApplication::setQuitOnLastWindowClosed(true);
    openSettings();
}

void TidewellApp::showPanel()
{
    if (!m_tray.isVisible()) {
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
    const bool filled = m_store.anyMacOnline();
    if (filled == m_trayFilled)
        return;
    m_trayFilled = filled;
    m_tray.setIcon(trayIcon(filled));
}

std::optional<QRect> TidewellApp::iconGeometry() const
{
    const QRect geometry = m_tray.geometry();
    return geometry.isValid() && !geometry.isEmpty() ? std::optional(geometry) : std::nullopt;
}

void TidewellApp::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A quick second click arrives as a double click; it still means "close" (or "open" again).
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Context:
        m_panel.toggle(iconGeometry(), QCursor::pos());
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}
