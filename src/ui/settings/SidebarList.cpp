#include "ui/settings/SidebarList.h"

#include <QKeyEvent>

QModelIndex SidebarList::nearestSelectable(int row, int step) const
{
    // First in the direction the key goes, then back, so that a jump never ends on nothing.
    for (int direction : {step, -step}) {
        for (int r = row; r >= 0 && r < model()->rowCount(rootIndex()); r += direction) {
            const QModelIndex index = model()->index(r, modelColumn(), rootIndex());
            if (index.flags() & Qt::ItemIsSelectable)
                return index;
        }
    }
    return {};
}

QModelIndex SidebarList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QListView::moveCursor(action, modifiers);
    if (!target.isValid() || (target.flags() & Qt::ItemIsSelectable))
        return target;
    // Home lands on the header at the top, so it looks further down; End and the upward moves look up.
    const bool upwards = action == MoveEnd || action == MovePageUp || action == MoveUp || action == MovePrevious;
    const QModelIndex nearest = nearestSelectable(target.row(), upwards ? -1 : 1);
    return nearest.isValid() ? nearest : currentIndex();
}

void SidebarList::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit moveRequested(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
