#pragma once
// The sidebar's list view: Home, End, Page Up and Page Down land on the nearest entry that can be
// chosen (never on the "Macs" header or the gap), and Alt+Up and Alt+Down ask to move the chosen Mac,
// the keyboard's way to drag it.
#include <QListView>

class SidebarList : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

signals:
    void moveRequested(int step); // -1: one place up, +1: one place down

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QModelIndex nearestSelectable(int row, int step) const;
};
