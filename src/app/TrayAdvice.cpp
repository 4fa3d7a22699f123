#include "app/TrayAdvice.h"

#include <QCoreApplication>

bool isGnome(const QString& currentDesktop)
{
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::any_of(desktops.begin(), desktops.end(),
        [](const QString& desktop) { return desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0; });
}

QString trayAdvice(const QString& currentDesktop)
{
    if (isGnome(currentDesktop))
        return QCoreApplication::translate("TrayAdvice",
            "For a Tidewell icon in the top bar, turn on GNOME's AppIndicator extension "
            "(package gnome-shell-extension-appindicator).");
    return QCoreApplication::translate("TrayAdvice",
        "For a Tidewell icon, add a panel with a system tray (notification area) to your desktop.");
}

QString currentDesktop()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}
