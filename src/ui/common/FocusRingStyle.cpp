/*
 * Lets the platform style draw the controls and adds a ring around the one that has the focus.
 * Each override works out which palette colour lies behind the control, has focusRingColor()
 * choose a colour that stands out from it, and strokes the ring with drawRing() on top of what is
 * painted. Push buttons, tool buttons and focus frames need the keyboard state as well as the
 * focus, while text fields need only the focus.
 */
#include "ui/common/FocusRingStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal ringWidth = 2.0;
constexpr qreal ringRadius = 3.0;
// Below this contrast ratio a two-pixel line is hard to make out against what is behind it.
constexpr qreal minimumContrast = 1.8;

// Relative luminance as WCAG defines it, from 0 for black to 1 for white: each channel is made
// linear before the weights are applied.
qreal relativeLuminance(const QColor& colour)
{
    const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The WCAG contrast ratio, the same in either order: 1 for equal colours, and 1.05 / 0.05 = 21 for
// black and white.
qreal contrast(const QColor& a, const QColor& b)
{
    const qreal la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool keyboardFocus(const QStyleOption* option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

void drawRing(QPainter* painter, const QRect& rect, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, ringWidth));
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width, 1 of 2, to keep the
    // whole stroke inside `rect`; a 100 by 30 control gets a 98 by 28 path.
    const qreal inset = ringWidth / 2;
    painter->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), ringRadius, ringRadius);
    painter->restore();
}
} // namespace

QColor focusRingColor(const QPalette& palette, const QColor& background)
{
    const QColor accent = palette.color(QPalette::Highlight);
    if (contrast(accent, background) >= minimumContrast)
        return accent;
    // Neither text colour has to reach the minimum here: the one with more contrast wins, and a
    // tie goes to ButtonText.
    const QColor text = palette.color(QPalette::ButtonText);
    return contrast(text, background) >= contrast(palette.color(QPalette::WindowText), background)
        ? text
        : palette.color(QPalette::WindowText);
}

void useFocusRingStyle()
{
    QApplication::setStyle(new FocusRingStyle);
}

void FocusRingStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !keyboardFocus(option))
        return;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // A flat button is measured against the window's colour; an option that is not a button's
    // counts as not flat.
    const bool flat = button && (button->features & QStyleOptionButton::Flat);
    const QColor behind = option->palette.color(flat ? QPalette::Window : QPalette::Button);
    drawRing(painter, option->rect, focusRingColor(option->palette, behind));
}

void FocusRingStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_FrameFocusRect: {
        // The base style's frame is not drawn in either case: without keyboard focus nothing
        // appears, and with it the ring takes the frame's place.
        if (!keyboardFocus(option))
            return;
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        const QColor behind = focus && focus->backgroundColor.isValid()
            ? focus->backgroundColor
            : option->palette.color(QPalette::Window);
        drawRing(painter, option->rect, focusRingColor(option->palette, behind));
        return;
    }
    case PE_FrameLineEdit:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (option->state & State_HasFocus)
            drawRing(painter, option->rect, focusRingColor(option->palette, option->palette.color(QPalette::Base)));
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FocusRingStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // A tool button gets one ring around all of it (the base style frames only the part left of a menu
    // arrow, and inset).
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        control == CC_ToolButton && tool && keyboardFocus(option)) {
        // The base style paints from a copy without the focus state, so it adds no frame of its
        // own inside the ring, and the caller's option stays unchanged.
        QStyleOptionToolButton unfocused = *tool;
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawComplexControl(control, &unfocused, painter, widget);
        const bool raised = tool->state & (State_Raised | State_Sunken | State_On);
        const QColor behind = option->palette.color(raised ? QPalette::Button : QPalette::Window);
        drawRing(painter, option->rect, focusRingColor(option->palette, behind));
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // Text fields.
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // A combo box that is not editable has no text field, so it gets no ring from this branch.
    const bool field = control == CC_SpinBox || (control == CC_ComboBox && combo && combo->editable);
    if (field && (option->state & State_HasFocus))
        drawRing(painter, option->rect, focusRingColor(option->palette, option->palette.color(QPalette::Base)));
}
