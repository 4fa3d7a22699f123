#pragma once
// The program's window where the desktop has no tray: a normal, resizable window titled "Tidewell"
// that holds the panel's content (its own menu view) under one line saying how to get a tray icon on
// this desktop. It is listed in the dash, the taskbar and Alt+Tab like any window.
#include <QWidget>

class MacStore;
class MenuActions;
class MenuView;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(MacStore& store, MenuActions& actions, const QString& trayAdvice, QWidget* parent = nullptr);

    MenuView* menuView() const { return m_menu; }

signals:
    // The user closed it (the window manager's close, Alt+F4).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MenuView* m_menu = nullptr;
};
