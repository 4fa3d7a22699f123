/*
 * Paints a borderless circle filling a fixed 8 by 8 widget, and asks for a repaint only when the
 * colour differs.
 */
#include "ui/menu/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(8, 8);
}

void StatusDot::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
}
