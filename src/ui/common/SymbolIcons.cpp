#include "ui/common/SymbolIcons.h"

#include "ui/common/TintedIconEngine.h"

#include <QHash>

// The icons live in this static library; without an explicit call its resource initialiser would be
// dropped by the linker.
static void loadIconResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {
// Our symbol names and the freedesktop icon that means the same, where the icon naming standard or the
// common themes have one. Symbols without a faithful theme counterpart always use our own drawing.
const QHash<QString, QString>& themeNames()
{
    static const QHash<QString, QString> names {
        {"macmini", {}},
        {"macmini.fill", {}},
        {"display", "video-display-symbolic"},
        {"terminal", "utilities-terminal-symbolic"},
        {"folder", "folder-symbolic"},
        {"rectangle.on.rectangle", {}},
        {"info.circle", "dialog-information-symbolic"},
        {"plus", "list-add-symbolic"},
        {"questionmark.circle", "help-browser-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"desktopcomputer", "computer-symbolic"},
        {"laptopcomputer", {}},
        {"server.rack", "network-server-symbolic"},
        {"house", {}},
        {"building.2", {}},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"xmark.circle", {}},
        {"display.trianglebadge.exclamationmark", {}},
    };
    return names;
}

// The default symbol of a Mac stands in for names we do not know (the list file may hold any text).
const QString fallbackSymbol = QStringLiteral("desktopcomputer");

// The symbol's drawing in its source colours: the theme's icon where it has one, else ours.
QIcon sourceIcon(const QString& symbolName)
{
    const QString name = themeNames().contains(symbolName) ? symbolName : fallbackSymbol;
    const QString themeName = themeNames().value(name);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return QIcon(ownIconPath(name));
}
} // namespace

QStringList symbolNames()
{
    return themeNames().keys();
}

QString ownIconPath(const QString& symbolName)
{
    loadIconResources();
    return ":/icons/" + symbolName + ".svg";
}

QIcon symbolIcon(const QString& symbolName)
{
    return QIcon(new TintedIconEngine(sourceIcon(symbolName)));
}

QPixmap symbolPixmap(const QString& symbolName, int size, qreal devicePixelRatio, const QColor& color)
{
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result = TintedIconEngine::tinted(sourceIcon(symbolName), QSize(pixels, pixels), color);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon trayIcon(bool filled)
{
    loadIconResources();
    return QIcon(filled ? QStringLiteral(":/icons/tray-macmini-fill.svg")
                        : QStringLiteral(":/icons/tray-macmini.svg"));
}
