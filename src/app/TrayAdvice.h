#pragma once
// What to tell a user whose desktop shows no tray icon: on GNOME, which has no tray of its own, the
// AppIndicator extension; elsewhere, a panel with a system tray.
#include <QString>

// `currentDesktop` is XDG_CURRENT_DESKTOP (see DesktopSession.h).
QString trayAdvice(const QString& currentDesktop);
