#pragma once
// One Mac's entry in the tray panel: icon, title, status dot and word, a button per enabled service and a
// button per pinned screen. It shows the Mac as it was when the row was built and follows the store's
// availability in place; the list builds a new row when the Mac changes.
#include "model/Mac.h"

#include <QWidget>

class MacStore;
class MenuActions;
class QLabel;
class QPushButton;
class StatusDot;

class MacRow : public QWidget {
    Q_OBJECT
public:
    MacRow(MacStore& store, const Mac& mac, MenuActions& actions, QWidget* parent = nullptr);

    const Mac& mac() const { return m_mac; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeTopLine();
    QWidget* makeServiceButtons();
    QWidget* makePinnedScreenButtons();
    void showStatus();
    void showScreenRoute();
    void applyColours();
    QString shownName() const; // the display name as the row shows it, in words and accessible names

    MacStore& m_store;
    MenuActions& m_actions;
    Mac m_mac;
    QLabel* m_icon = nullptr;
    StatusDot* m_dot = nullptr;
    QLabel* m_statusWord = nullptr;
    QPushButton* m_wake = nullptr; // only for a Mac with a wake address
    QPushButton* m_screen = nullptr; // the Screen Sharing button, while the service is on
};

// The row's title as shown: the display name with its characters shown literally, or "New Mac" while
// there is none.
QString rowTitle(const Mac& mac);
// Which lines a row has; rows of one shape are equally tall.
int rowShape(const Mac& mac);
// Whether the row has any button (a keyboard stop).
bool rowHasButtons(const Mac& mac);
