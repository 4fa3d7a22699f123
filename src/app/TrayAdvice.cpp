/*
 * Chooses between two texts by desktop and translates the chosen one at each call, so the
 * translators must be installed before it is asked.
 */
#include "app/TrayAdvice.h"

#include "app/DesktopSession.h"

#include <QCoreApplication>

QString trayAdvice(const QString& currentDesktop)
{
    if (isGnome(currentDesktop))
        return QCoreApplication::translate("TrayAdvice",
            "For a Tidewell icon in the top bar, turn on GNOME's AppIndicator extension "
            "(package gnome-shell-extension-appindicator).");
    return QCoreApplication::translate("TrayAdvice",
        "For a Tidewell icon, add a panel with a system tray (notification area) to your desktop.");
}
