#pragma once
// Draws the sidebar's rows: section headers in small secondary text, the gap between the sections as
// empty space, and the entries as standard rows of one comfortable height.
#include <QStyledItemDelegate>

class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
