#pragma once
// What the tray panel shows while the list is empty: an invitation to add the first Mac, or to read the
// setup guide first.
#include <QWidget>

class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);

signals:
    void addMacRequested();
    void setupGuideRequested();
};
