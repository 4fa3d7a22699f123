/*
 * Draws twelve spokes around the centre, the darkest at m_step and the others fading behind it.
 * The timer advances m_step every 83 ms, about one turn a second, and runs only between
 * showEvent() and hideEvent().
 */
#include "viewer/BusyIndicator.h"

#include <QPainter>

namespace {
constexpr int spokes = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(1000 / spokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent*)
{
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen(colour, side / 10.0, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The newest spoke is darkest; the trail fades behind it.
        const int age = (m_step - i + spokes) % spokes;
        // Age 0 is opaque; the oldest, 11, gets 1 - 11/12 * 0.85, about 0.22, so no spoke
        // disappears entirely.
        colour.setAlphaF(1.0 - age / qreal(spokes) * 0.85);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}
