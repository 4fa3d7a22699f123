/*
 * Turns a text style, a tone and a bold flag into the label's font and palette. applyStyle()
 * builds both from scratch; it runs at construction, from setBold(), and when changeEvent() sees a
 * new font or palette.
 */
#include "ui/settings/StyledLabel.h"

#include <QApplication>
#include <QEvent>

StyledLabel::StyledLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent)
    : QLabel(text, parent)
    , m_style(style)
    , m_tone(tone)
{
    // By default QLabel guesses the format and would render text that looks like markup as rich
    // text.
    setTextFormat(Qt::PlainText);
    applyStyle();
}

void StyledLabel::setBold(bool bold)
{
    m_bold = bold;
    applyStyle();
}

void StyledLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (!m_applying && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        applyStyle();
}

void StyledLabel::applyStyle()
{
    // setFont() and setPalette() send change events back to changeEvent(); the flag keeps those
    // from starting applyStyle() again.
    m_applying = true;
    QFont font = textStyleFont(m_style);
    if (m_bold)
        font.setBold(true);
    setFont(font);

    // Only the text role is set here; every other role keeps following the theme.
    const QPalette theme = QApplication::palette(this);
    QPalette palette;
    switch (m_tone) {
    case Tone::primary:
        break;
    case Tone::secondary:
        palette.setColor(QPalette::WindowText, theme.color(QPalette::PlaceholderText));
        break;
    case Tone::red:
        palette.setColor(QPalette::WindowText, namedColor(NamedColor::red));
        break;
    case Tone::orange:
        palette.setColor(QPalette::WindowText, namedColor(NamedColor::orange));
        break;
    }
    setPalette(palette);
    m_applying = false;
}
