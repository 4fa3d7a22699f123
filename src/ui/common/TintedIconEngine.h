#pragma once
// Draws a monochrome icon in the palette's text colour at paint time, so symbols follow light and dark
// themes (and a theme switch while the program runs) whatever colour their source file uses.
#include <QIcon>
#include <QIconEngine>

class TintedIconEngine : public QIconEngine {
public:
    explicit TintedIconEngine(QIcon source);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

    // The source drawn at `size` device pixels in `color`, keeping only its shape (alpha).
    static QPixmap tinted(const QIcon& source, const QSize& size, const QColor& color);

private:
    QIcon m_source;
};
