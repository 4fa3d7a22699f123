/*
 * Draws a button as a line of text and leaves clicks, keys and the pressed state to
 * QAbstractButton. The enter and leave handlers keep m_hovered up to date and ask for a repaint,
 * and paintEvent() works out underline, colour and focus frame from the current state.
 */
#include "ui/settings/LinkButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
constexpr int margin = 2;
}

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    // Room for one line of text plus the margin on both sides: a text of 100 by 16 gives 104 by
    // 20. The fixed size policy keeps layouts to this size, and paintEvent() takes the same margin
    // off again.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return text + QSize(2 * margin, 2 * margin);
}

void LinkButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void LinkButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QFont font = this->font();
    // isDown() keeps the line while the button is pressed from the keyboard, when the pointer may
    // be elsewhere.
    font.setUnderline(m_hovered || isDown());
    painter.setFont(font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Highlight : QPalette::PlaceholderText));
    painter.drawText(
        rect().adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}
