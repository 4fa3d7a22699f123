#pragma once
// The tray panel's content: a row per Mac (or an invitation to add the first one), the store's hint, and
// a footer with "Settings…" and "Quit Tidewell". It is also the switch for fast polling: on while it is
// shown and while any of the program's windows is active, off when it hides or the program loses the
// focus. Hiding it clears the hint. It is 350 wide and as tall as its content; held to less, the rows
// scroll while the hint and the footer stay in view. Nothing inside it is built until it is first
// polished (just before it is first shown), so a program whose panel is never opened never builds it.
#include <QWidget>

class EmptyState;
class HintLine;
class MacList;
class MacStore;
class MenuActions;
class QVBoxLayout;
class QWindow;

class MenuView : public QWidget {
    Q_OBJECT
public:
    MenuView(MacStore& store, MenuActions& actions, QWidget* parent = nullptr);

    static constexpr int fixedWidth = 350;

    // The rows; nullptr until the content is built.
    MacList* macList() const { return m_list; }

signals:
    // The content's height changed (rows added or removed, the hint shown, hidden or rewrapped).
    void contentSizeChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void showMacs();
    void showHint();
    void addMac();
    void openSetupGuide();
    void focusWindowChanged(QWindow* window);
    QList<QWidget*> stopsOutsideList() const;

    MacStore& m_store;
    MenuActions& m_actions;
    QVBoxLayout* m_layout = nullptr;
    EmptyState* m_empty = nullptr;
    MacList* m_list = nullptr;
    HintLine* m_hint = nullptr;
};
