/*
 * Writes a framebuffer layout as one line of text; the overload with an optional monitor only
 * turns it into its id or "nessuno" and calls the other, which alone holds the format.
 */
#include "viewer/LayoutLog.h"

#include <QStringList>

QString layoutLogMessage(
    long width, long height, const std::vector<ScreenRect>& screens, const std::optional<ScreenRect>& chosen)
{
    return layoutLogMessage(
        width, height, screens, chosen ? QString::number(chosen->id) : QStringLiteral("nessuno"));
}

QString layoutLogMessage(long width, long height, const std::vector<ScreenRect>& screens, const QString& choice)
{
    QStringList entries;
    for (const ScreenRect& s : screens)
        entries << QStringLiteral("%1@%2,%3 %4x%5").arg(s.id).arg(s.x).arg(s.y).arg(s.width).arg(s.height);
    // Without monitors the list is simply empty after "schermi=".
    return QStringLiteral("framebuffer %1x%2 schermi=%3 scelto=%4")
        .arg(width)
        .arg(height)
        .arg(entries.join(QStringLiteral(" | ")), choice);
}
