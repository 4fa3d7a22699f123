#pragma once
// The General pane: the "Open Tidewell at login" switch with the message its last use left, what the
// program does and does not do, the way to the setup guide, and the version. The switch shows what
// the system reports each time the pane is drawn, never a remembered position.
#include <QScrollArea>

class MacStore;
class QCheckBox;
class StyledLabel;

class GeneralView : public QScrollArea {
    Q_OBJECT
public:
    explicit GeneralView(MacStore& store, QWidget* parent = nullptr);

    static QString versionText(); // the application's version, "1.0" when it has none

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    MacStore& m_store;
    QCheckBox* m_openAtLogin;
    StyledLabel* m_message;
};
