#pragma once
// A line across the top of the settings window while the store has something to say about the list
// file (a failed save, a file moved aside, another program's version kept): where the list is edited,
// not only in the panel, whose hint goes when it closes. "Dismiss" puts it away.
#include <QFrame>

class MacStore;
class QLabel;
class QToolButton;

class ListFileNotice : public QFrame {
    Q_OBJECT
public:
    explicit ListFileNotice(MacStore& store, QWidget* parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMessage();
    void applyColours();

    MacStore& m_store;
    QLabel* m_icon;
    QLabel* m_text;
    QToolButton* m_dismiss;
};
