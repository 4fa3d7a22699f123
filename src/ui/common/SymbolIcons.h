#pragma once
// The icon for a symbol name of the program ("macmini", "display", "terminal", ...): the freedesktop
// theme icon that means the same where the theme has one, else an SVG of our own. Symbols are drawn in
// the palette's text colour; a name we do not know shows the default Mac symbol ("desktopcomputer").
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

QIcon symbolIcon(const QString& symbolName);

// The symbol drawn in one colour, `size` device-independent pixels square.
QPixmap symbolPixmap(const QString& symbolName, int size, qreal devicePixelRatio, const QColor& color);

QStringList symbolNames(); // every symbol the program draws
QString ownIconPath(const QString& symbolName); // our own drawing, in the resources

// The tray icon: our own outline ("macmini") or filled ("macmini.fill") form.
QIcon trayIcon(bool filled);
