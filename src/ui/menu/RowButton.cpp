/*
 * Fits a push button's title to its width when painting: paintEvent asks fit() for a scale and
 * text, which fit() works out against textWidthAvailable(). Nothing is cached, so a resize or a
 * new title or font takes effect at the next paint.
 */
#include "ui/menu/RowButton.h"

#include "ui/common/SymbolIcons.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
QFont scaledFont(QFont font, qreal scale)
{
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

// QCommonStyle's gap between a push button's icon and its text.
constexpr int iconTextGap = 4;
} // namespace

RowButton::RowButton(const QString& title, const QString& symbolName, QWidget* parent)
    : QPushButton(symbolIcon(symbolName), title, parent)
{
    // Ignoring the width hint lets the row's layout hand every button the same share.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

int RowButton::textWidthAvailable() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + iconTextGap;
    // The style's contents rectangle less the icon and its gap. This goes negative on a very
    // narrow button.
    return contents.width() - iconWidth - 2;
}

RowButton::Fit RowButton::fit() const
{
    const int available = textWidthAvailable();
    const QString title = text();
    // Tries 1.0, 0.95, 0.90, 0.85 and 0.80; the small tolerance keeps rounding in the repeated
    // subtraction from skipping the last step.
    for (qreal scale = 1.0; scale >= smallestScale - 1e-9; scale -= 0.05) {
        if (QFontMetrics(scaledFont(font(), scale)).horizontalAdvance(title) <= available)
            return {scale, title};
    }
    const QFontMetrics smallest(scaledFont(font(), smallestScale));
    return {smallestScale, smallest.elidedText(title, Qt::ElideRight, qMax(0, available))};
}

void RowButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const Fit shown = fit();
    const QFont font = scaledFont(this->font(), shown.scale);
    option.text = shown.text;
    // The style measures with the option's metrics but draws with the painter's font, so both need
    // the scaled font.
    option.fontMetrics = QFontMetrics(font);
    painter.setFont(font);
    painter.drawControl(QStyle::CE_PushButton, option);
}
