#pragma once
// The frameless window that drops down from the tray icon and holds the menu view. It is an ordinary
// tool window rather than a popup, so screen readers can reach its rows, and it stays out of taskbars
// and pagers. It is never taller than the room by the icon on its screen (the view's rows scroll
// beyond that). It closes on Escape and when it loses the focus (a click anywhere else); closing it is
// what "the menu closes" means to the menu view. On GNOME on X11, where a click on the empty desktop
// moves no focus, it also holds the pointer while it is active, so that such a click closes it. Where neither the icon's place nor the pointer is known
// (Wayland), it is a normal window titled "Tidewell" that the compositor places, closing the same way.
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

    // Opens the panel by the icon (or the pointer when the icon's place is unknown; with neither, where
    // the compositor puts it), or closes it when it is open. A click on the icon that just took the
    // focus away (and so closed the panel) does not open it again.
    void toggle(std::optional<QRect> iconGeometry, std::optional<QPoint> pointer);
    void open(std::optional<QRect> iconGeometry, std::optional<QPoint> pointer);
    // Whether it last opened as a normal window for the compositor to place.
    bool placedByCompositor() const { return m_byCompositor; }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void setPlacedByCompositor(bool byCompositor);
    bool holdsPointer() const;

    MenuView* m_content = nullptr;
    QElapsedTimer m_sinceDeactivated;
    std::optional<QRect> m_iconGeometry; // where it last opened
    std::optional<QPoint> m_pointer;
    bool m_byCompositor = false;
};
