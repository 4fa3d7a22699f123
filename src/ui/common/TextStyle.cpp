/*
 * Supplies the fonts and colours for text. Fonts and the secondary colour come from the
 * application's font and palette at the time of the call, so a value already handed out does not
 * follow a later change; the named colours are fixed.
 */
#include "ui/common/TextStyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QFont textStyleFont(TextStyle style)
{
    QFont font = QApplication::font();
    // pointSizeF() is -1 for a font whose size was set in pixels, so 10 points is used instead.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // Sizes are relative to a body of 13: with a base of 10, largeTitle becomes 10 * 26 / 13 = 20
    // points, and headline stays at 10 and differs only in weight.
    const auto scaled = [&](double size) { return base * size / 13.0; };
    switch (style) {
    case TextStyle::largeTitle:
        font.setPointSizeF(scaled(26));
        break;
    case TextStyle::title2:
        font.setPointSizeF(scaled(17));
        break;
    case TextStyle::title3:
        font.setPointSizeF(scaled(15));
        break;
    case TextStyle::headline:
        font.setPointSizeF(scaled(13));
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::body:
        break;
    case TextStyle::callout:
        font.setPointSizeF(scaled(12));
        break;
    case TextStyle::caption:
        font.setPointSizeF(scaled(10));
        break;
    }
    return font;
}

QColor namedColor(NamedColor color)
{
    // Mid-tone shades that keep their contrast on both light and dark backgrounds.
    switch (color) {
    case NamedColor::green:
        return QColor(0x30, 0xB0, 0x50);
    case NamedColor::orange:
        return QColor(0xF0, 0x8A, 0x00);
    case NamedColor::red:
        return QColor(0xE0, 0x3E, 0x3E);
    case NamedColor::gray:
        return QColor(0x8E, 0x8E, 0x93);
    }
    return {};
}

QColor secondaryTextColor() { return QApplication::palette().color(QPalette::PlaceholderText); }

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}
