// Placeholder mapping until the icon set lands.
#include "platform/SymbolIcons.h"

QIcon symbolIcon(const QString& symbolName) { return QIcon::fromTheme(symbolName); }

QIcon trayIcon(bool filled) { return QIcon::fromTheme(filled ? "computer" : "computer-symbolic"); }
