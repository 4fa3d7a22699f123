#pragma once
// The tray panel's content: a row per Mac (or an invitation to add the first one), the store's hint, and
// a footer with "Settings…" and "Quit Tidewell". It is also the switch for fast polling: on while it is
// shown and while any of the program's windows is active, off when it hides or the program loses the
// focus. Hiding it clears the hint. It is 350 wide and as tall as its content; it never scrolls.
#include <QWidget>

class EmptyState;
class HintLine;
class MacStore;
class MenuActions;
class QVBoxLayout;
class QWindow;

class MenuView : public QWidget {
    Q_OBJECT
public:
    MenuView(MacStore& store, MenuActions& actions, QWidget* parent = nullptr);

    static constexpr int fixedWidth = 350;

signals:
    // The content's height changed (rows added or removed, the hint shown, hidden or rewrapped).
    void contentSizeChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildRows();
    void showHint();
    void addMac();
    void openSetupGuide();
    void focusWindowChanged(QWindow* window);

    MacStore& m_store;
    MenuActions& m_actions;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    HintLine* m_hint;
};
