#pragma once
// What the tray panel shows while the list is empty: an invitation to add the first Mac, or to read the
// setup guide first.
#include <QWidget>

class QLabel;
class QPushButton;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);

signals:
    void addMacRequested();
    void setupGuideRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours(); // symbol, secondary text and button colours from the current palette

    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_addMac;
    QPushButton* m_guide;
};
