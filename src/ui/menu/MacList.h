#pragma once
// The tray panel's Mac rows as a list that scrolls once the panel is held below its full height. The rows
// are real widgets, so screen readers and the keyboard reach them, but only those that come into view are
// built; a row then lives on, following the availability in place, until its Mac changes or leaves the
// list, or, in a list of hundreds, until it is among the farthest from the view. Its preferred height is
// that of all rows, 12 apart, so below the limit it never scrolls.
#include "model/Mac.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <vector>

class MacRow;
class MacStore;
class MenuActions;
class QKeyEvent;

class MacList : public QAbstractScrollArea {
    Q_OBJECT
public:
    MacList(MacStore& store, MenuActions& actions, QWidget* parent = nullptr);
    ~MacList() override;

    static constexpr int spacing = 12;
    // How many rows out of view are kept built; the farthest beyond that go.
    static constexpr int keptOutOfView = 200;

    // The Macs to show, in order. Rows of Macs that are unchanged are kept as they are.
    void setMacs(const QList<Mac>& macs);
    int count() const { return int(m_entries.size()); }
    // The row of the Mac at `index`, built when it was not yet; it is shown once it is scrolled into view.
    MacRow* row(int index);
    // Scrolls as little as needed to show the row holding `widget` (a descendant of the list).
    void ensureWidgetVisible(const QWidget* widget);

    // The next (or previous) keyboard stop after `from`, a button inside the list; with `from` outside
    // the list, the first (or last) one. Rows are built as needed; nothing when the list ends.
    QWidget* focusStop(const QWidget* from, bool next);
    // Page Up/Down, Home and End move the list, and the keyboard with it: unless a button outside the
    // list has the focus, the first button of the first row wholly in view (after End: of the last)
    // takes it. True when `event` was one of these keys.
    bool scrollByKey(QKeyEvent* event);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void contentHeightChanged();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The application's focus signal; cut first thing on destruction, while this is still a MacList
    // (Qt would only cut it once the QObject part goes, when its rows are already gone).
    QMetaObject::Connection m_focusWatch;
    struct Entry {
        Mac mac;
        int top = 0; // in the content, from the first row's top
        int height = 0;
        MacRow* row = nullptr;
    };

    MacRow* makeRow(const Mac& mac);
    int heightOf(Entry& entry);
    void layOut();
    void placeRows();
    void releaseFarRows();
    int indexAt(int y) const;
    int indexOfRowHolding(const QWidget* widget) const;
    void focusChanged(QWidget* now);
    void focusRowInView(bool last);

    MacStore& m_store;
    MenuActions& m_actions;
    std::vector<Entry> m_entries;
    QHash<int, int> m_heightByShape; // rows of one shape (which lines they have) are equally tall
    QList<MacRow*> m_shown;          // the rows placed in view
    int m_contentHeight = 0;
};
