/*
 * Computes the panel's place and height limit from one anchor rectangle: the icon, or a single
 * pixel at the pointer.
 */
#include "app/PanelPlacement.h"

#include <algorithm>

namespace {
QRect anchorOf(std::optional<QRect> icon, QPoint pointer)
{
    return icon && icon->isValid() ? *icon : QRect(pointer, QSize(1, 1));
}
} // namespace

QPoint panelPosition(QSize panel, std::optional<QRect> icon, QPoint pointer, const QRect& available)
{
    const QRect anchor = anchorOf(icon, pointer);

    // The max keeps clamp's bounds in order when the panel is wider than the area; the left edge
    // then wins.
    const int maxX = std::max(available.left(), available.left() + available.width() - panel.width());
    const int x = std::clamp(anchor.center().x() - panel.width() / 2, available.left(), maxX);

    // QRect's bottom() is the last row inside: an icon at top 0, 24 high, has bottom 23, so the
    // panel starts at 28.
    int y = anchor.bottom() + 1 + panelGap;
    if (y + panel.height() > available.top() + available.height())
        y = anchor.top() - panelGap - panel.height();
    const int maxY = std::max(available.top(), available.top() + available.height() - panel.height());
    return {x, std::clamp(y, available.top(), maxY)};
}

int panelMaxHeight(std::optional<QRect> icon, QPoint pointer, const QRect& available)
{
    const QRect anchor = anchorOf(icon, pointer);
    const int below = available.top() + available.height() - (anchor.bottom() + 1 + panelGap);
    const int above = anchor.top() - panelGap - available.top();
    // Either room can be negative, hence the lower bound of 0.
    return std::clamp(std::max(below, above), 0, available.height());
}
