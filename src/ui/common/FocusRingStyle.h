#pragma once
// The application's style: the platform's own, with a focus ring that can be seen on every focusable
// control. Fusion draws none on flat buttons, and on default or accent-filled buttons its highlighted
// outline is the button's usual look; its focus frame elsewhere is a faint tint. The ring is two pixels
// of the accent colour, or of the button's text colour where the accent would not stand out from what
// is behind it. Buttons and other controls show it after keyboard navigation, as the platform does;
// text fields whenever they have the focus.
#include <QProxyStyle>

class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

// Makes FocusRingStyle the application's style (on top of the platform's). Call once, after the
// QApplication exists.
void useFocusRingStyle();

// The ring's colour on `background`: the accent, unless it is too close to the background.
QColor focusRingColor(const QPalette& palette, const QColor& background);
