#pragma once
// The icon for a symbol name of the program ("macmini", "display", "terminal", ...): the freedesktop
// theme icon that means the same where the theme has one, else an SVG of our own.
#include <QIcon>
#include <QString>

QIcon symbolIcon(const QString& symbolName);

// The tray icon: our own outline ("macmini") or filled ("macmini.fill") form.
QIcon trayIcon(bool filled);
