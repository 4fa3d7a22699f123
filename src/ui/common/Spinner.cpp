/*
 * Animates a circle of spokes by advancing a step counter on a timer and repainting. Showing the
 * widget starts the timer and hiding it stops it, while the step is kept, so the turn resumes
 * where it stopped.
 */
#include "ui/common/Spinner.h"

#include <QPainter>

Spinner::Spinner(Size size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_spokes(size == Size::small ? 8 : 12)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The division is in whole numbers: 1000 / 12 gives 83 ms, so the regular size turns in 996 ms
    // and the small one in 8 * 100 = 800 ms.
    m_timer.setInterval(size == Size::small ? 100 : 1000 / m_spokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % m_spokes;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    const int side = m_size == Size::small ? fontMetrics().height() : 28;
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
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen(colour, qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < m_spokes; ++i) {
        // The newest spoke is opaque; the trail fades behind it.
        const int age = (m_step - i + m_spokes) % m_spokes;
        // Age 0 gives an alpha of 1.0, and the oldest spoke, at m_spokes - 1, gives 0.2.
        colour.setAlphaF(1.0 - 0.8 * age / qreal(m_spokes - 1));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / m_spokes);
    }
}
