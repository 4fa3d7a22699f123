/*
 * Recolours an icon's pixmap: SourceIn keeps the shape given by the existing alpha and replaces
 * the colour, so transparent areas stay transparent.
 */
#include "ui/settings/TintedIcon.h"

#include <QPainter>

QPixmap tintedPixmap(const QIcon& icon, QSize size, const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap = icon.pixmap(size, devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(), pixmap.size()), color);
    return pixmap;
}
