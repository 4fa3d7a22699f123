/*
 * Draws eight fading spokes and moves the brightest one on by a step every 100 ms, a full turn in
 * 0.8 seconds. The timer runs between showEvent() and hideEvent(); each tick changes m_step and
 * asks for a repaint, and paintEvent() derives every spoke's opacity from it.
 */
#include "ui/settings/Spinner.h"

#include <QPainter>

namespace {
constexpr int spokes = 8;
}

Spinner::Spinner(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    const int side = fontMetrics().height();
    return {side, side};
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText), qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // With m_step 3, spoke 2 has remainder 7 and alpha 1.0, and spoke 3 has 0 and alpha 0.2.
        // Adding spokes keeps the remainder from going negative.
        QColor color = pen.color();
        // The newest spoke is opaque, the others fade behind it.
        color.setAlphaF(0.2 + 0.8 * ((i - m_step + spokes) % spokes) / double(spokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / spokes);
    }
}
