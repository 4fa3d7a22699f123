/*
 * Paints and measures the sidebar's rows by the kind the model reports under kindRole: gaps stay
 * blank, headers are drawn by hand, and the other rows go to the standard delegate. Both methods
 * take the header's font from headerFont(), so its row height fits the text drawn in it.
 */
#include "ui/settings/SidebarDelegate.h"

#include "ui/common/TextStyle.h"
#include "ui/settings/SidebarModel.h"

#include <QPainter>

namespace {

SidebarModel::RowKind kindOf(const QModelIndex& index)
{
    return SidebarModel::RowKind(index.data(SidebarModel::kindRole).toInt());
}

QFont headerFont()
{
    QFont font = textStyleFont(TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

void SidebarDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    switch (kindOf(index)) {
    case SidebarModel::RowKind::gap:
        return;
    case SidebarModel::RowKind::header: {
        painter->save();
        painter->setFont(headerFont());
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        const QRect text = option.rect.adjusted(8, 0, -8, -3);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
            QFontMetrics(headerFont()).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }
    case SidebarModel::RowKind::mac:
    case SidebarModel::RowKind::item:
        break;
    }
    QStyleOptionViewItem row = option;
    row.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(painter, row, index);
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int line = option.fontMetrics.height();
    switch (kindOf(index)) {
    case SidebarModel::RowKind::gap:
        return {0, line / 2};
    case SidebarModel::RowKind::header:
        // Ten pixels above the font height: paint() leaves 3 below the bottom-aligned text, so 7
        // remain above it.
        return {0, QFontMetrics(headerFont()).height() + 10};
    case SidebarModel::RowKind::mac:
    case SidebarModel::RowKind::item:
        break;
    }
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A minimum, not a fixed height: a 16 px line gives at least 28 px, and a taller standard hint
    // wins.
    size.setHeight(qMax(size.height(), line + 12));
    return size;
}
