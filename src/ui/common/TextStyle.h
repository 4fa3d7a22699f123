#pragma once
// Fonts by text-style role and the named colours, shared by every view. Sizes follow a 13-point body
// and scale with the application font; the named colours are chosen to read on light and dark themes.
#include <QColor>
#include <QFont>

class QWidget;

enum class TextStyle { largeTitle, title2, title3, headline, body, callout, caption };

QFont textStyleFont(TextStyle style);

enum class NamedColor { green, orange, red, gray };

QColor namedColor(NamedColor color);
// The palette's secondary text colour (placeholder text).
QColor secondaryTextColor();
// Gives `widget` (and the children that follow its palette) text in `color`.
void setTextColor(QWidget* widget, const QColor& color);
