/*
 * Paints the panel's background as an antialiased rounded rectangle and leaves the corners
 * transparent.
 */
#include "viewer/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(qreal radius, std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    // Read at each paint, so a changed palette shows with the next one; a given fill keeps its own
    // alpha.
    QColor fill = m_fill.value_or(palette().color(QPalette::Window));
    if (!m_fill)
        fill.setAlphaF(0.94);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, fill);
}
