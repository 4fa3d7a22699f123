/*
 * Turns a source icon into a one-colour silhouette. Painting and pixmap requests both go through
 * scaledPixmap, which takes a colour for the icon mode from the application palette and has tinted
 * render the source and flood it with that colour. No rendered pixmap is stored here, so each
 * request reads the palette afresh.
 */
#include "ui/common/TintedIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {
QColor colorFor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        // Active shares the colour of Normal, so hovering does not recolour the icon.
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}
} // namespace

TintedIconEngine::TintedIconEngine(QIcon source)
    : m_source(std::move(source))
{ }

QPixmap TintedIconEngine::tinted(const QIcon& source, const QSize& size, const QColor& color)
{
    QPixmap result = source.pixmap(size, 1.0);
    if (result.isNull())
        return result;
    // QIcon does not enlarge a pixmap beyond its source, so a small one is scaled up here.
    if (result.size() != size)
        result = result.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&result);
    // SourceIn replaces the colour but keeps the alpha already there: a half-transparent edge
    // pixel stays half transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

void TintedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap TintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    // At scale 2 a 16x16 request is rendered as 32x32 pixels; the ratio set next makes it count as
    // 16x16 again.
    QPixmap result = tinted(m_source, size * scale, colorFor(mode));
    result.setDevicePixelRatio(scale);
    return result;
}

QSize TintedIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QList<QSize> TintedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return m_source.availableSizes(mode, state);
}

QIconEngine* TintedIconEngine::clone() const
{
    return new TintedIconEngine(m_source);
}

QString TintedIconEngine::key() const
{
    return QStringLiteral("TintedIconEngine");
}
