#pragma once
// The frameless window that drops down from the tray icon and holds the menu view. It is an ordinary
// tool window rather than a popup, so screen readers can reach its rows, and it stays out of taskbars
// and pagers. It is never taller than the room by the icon on its screen (the view's rows scroll
// beyond that). It closes on Escape and when it loses the focus (a click anywhere else); closing it is
// what "the menu closes" means to the menu view.
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

class MenuView;

class DropDownPanel : public QWidget {
    Q_OBJECT
public:
    explicit DropDownPanel(QWidget* parent = nullptr);

    // The content; the panel takes ownership and follows its height. The content builds itself the
    // first time the panel opens.
    void setContent(MenuView* content);

    // Opens the panel by the icon (or the pointer when the icon's place is unknown), or closes it when
    // it is open. A click on the icon that just took the focus away (and so closed the panel) does not
    // open it again.
    void toggle(std::optional<QRect> iconGeometry, QPoint pointer);
    void open(std::optional<QRect> iconGeometry, QPoint pointer);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    MenuView* m_content = nullptr;
    QElapsedTimer m_sinceDeactivated;
    std::optional<QRect> m_iconGeometry; // where it last opened
    QPoint m_pointer;
};
