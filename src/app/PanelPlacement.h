#pragma once
// Where the tray panel opens and how tall it may grow: centred under the tray icon when the tray reports
// the icon's place, else under the pointer; above it instead when there is no room below; always inside
// the screen's available area, and never over the icon.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

inline constexpr int panelGap = 4; // between the icon and the panel

// The panel's top-left corner. `icon` is the icon's geometry when known and valid.
QPoint panelPosition(QSize panel, std::optional<QRect> icon, QPoint pointer, const QRect& available);

// The tallest the panel may be: the larger of the room below and above the icon (or the pointer) inside
// the available area, and never more than that area's height.
int panelMaxHeight(std::optional<QRect> icon, QPoint pointer, const QRect& available);
