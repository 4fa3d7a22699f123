// The panel on a screen of 800 × 600: it keeps to the room under where it opened, whatever the number of
// Macs; beyond that its rows scroll (wheel, keys, and the focus moving into a row out of view) while the
// footer stays in view; Enter and Space press the focused button; rows are built as they come into view,
// kept across probe passes, and only the farthest of a long list go again.
#include "app/DropDownPanel.h"
#include "app/PanelPlacement.h"

#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MacList.h"
#include "ui/menu/MacRow.h"
#include "ui/menu/MenuView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
const QPoint pointer(200, 10); // the offscreen platform's tray is unknown: the panel opens at the pointer

QList<Mac> macs(int count)
{
    QList<Mac> list;
    for (int i = 0; i < count; ++i) {
        Mac mac = Mac::makeNew();
        mac.name = QStringLiteral("Mac %1").arg(i + 1);
        mac.address = "127.0.0.1"; // probed at once: loopback only
        mac.pinnedScreens = i % 2;
        list.append(mac);
    }
    return list;
}

class DropDownPanelTest : public ::testing::Test {
protected:
    void open(int count)
    {
        file.write(writeMacList(macs(count)));
        MacStoreOptions options = file.options();
        options.urlOpener = &urlOpener;
        options.pollInterval = options.fastPollInterval = std::chrono::milliseconds(50);
        options.probeTimeoutSeconds = 1.0;
        store = std::make_unique<MacStore>(options);
        panel = std::make_unique<DropDownPanel>();
        menu = new MenuView(*store, actions);
        panel->setContent(menu);
        panel->open(std::nullopt, pointer);
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        list = menu->macList();
    }

    QList<MacRow*> rowsInView() const
    {
        QList<MacRow*> rows;
        for (auto* row : list->findChildren<MacRow*>()) {
            if (row->isVisible() && list->viewport()->rect().intersects(row->geometry()))
                rows.append(row);
        }
        std::sort(rows.begin(), rows.end(), [](MacRow* a, MacRow* b) { return a->y() < b->y(); });
        return rows;
    }
    bool fullyInView(const QWidget* widget) const
    {
        const QRect inPanel(widget->mapTo(panel.get(), QPoint(0, 0)), widget->size());
        const QRect view(list->viewport()->mapTo(panel.get(), QPoint(0, 0)), list->viewport()->size());
        return widget->isVisible() && (list->isAncestorOf(widget) ? view : panel->rect()).contains(inPanel);
    }
    // Pixels of text: far from the panel's background in the area `widget` covers.
    int inkIn(const QWidget* widget) const
    {
        const QImage picture = panel->grab().toImage();
        const QColor background = panel->palette().color(QPalette::Window);
        const QRect area(widget->mapTo(panel.get(), QPoint(0, 0)), widget->size());
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += std::abs(qGray(picture.pixel(x, y)) - qGray(background.rgb())) > 100;
        return ink;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to ? to : panel.get(), k, modifiers);
    }

    TemporaryListFile file;
    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> store;
    std::unique_ptr<DropDownPanel> panel;
    MenuView* menu = nullptr;
    MacList* list = nullptr;
};

class PanelHeightTest : public DropDownPanelTest, public ::testing::WithParamInterface<int> { };
} // namespace

TEST_P(PanelHeightTest, KeepsToTheRoomUnderThePointer)
{
    open(GetParam());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int room = panelMaxHeight(std::nullopt, pointer, area);
    const QRect geometry = panel->geometry();
    EXPECT_TRUE(area.contains(geometry)) << geometry.y() << " " << geometry.height();
    EXPECT_GT(geometry.top(), pointer.y());
    EXPECT_LE(geometry.height(), room);
    const bool fits = menu->sizeHint().height() + 2 <= room;
    EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, !fits);
    if (fits)
        EXPECT_EQ(geometry.height(), menu->sizeHint().height() + 2); // the layout as it always was
    else
        EXPECT_EQ(geometry.height(), room);
    // The footer is always in view and drawn.
    for (const char* name : {"settings", "quit"}) {
        auto* button = panel->findChild<QPushButton*>(name);
        EXPECT_TRUE(fullyInView(button)) << name;
        EXPECT_GT(inkIn(button), 10) << name;
    }
    // Only the rows in view (and one measured row per shape) are built.
    EXPECT_LE(list->findChildren<MacRow*>().size(), rowsInView().size() + 4);
}

INSTANTIATE_TEST_SUITE_P(OneThirtyAndAThousandMacs, PanelHeightTest, ::testing::Values(1, 30, 1000));

// The list grows and shrinks while the panel is closed: the next opening is placed from the size the
// panel has then, by a pointer at the top (it hangs below) and at the bottom (it stands above, with no
// gap and not over the pointer), and stays there once every pending layout has run.
TEST_F(DropDownPanelTest, EachOpeningIsPlacedFromTheSizeOfTheMomentWhateverChangedWhileClosed)
{
    open(1);
    panel->hide();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint at : {QPoint(200, 10), QPoint(200, area.bottom() - 10)}) {
        for (const int change : {+2, -2, +3}) {
            SCOPED_TRACE(QStringLiteral("pointer at y %1, %2 Macs").arg(at.y()).arg(change).toStdString());
            if (change > 0) {
                for (int i = 0; i < change; ++i)
                    store->addMac();
            } else {
                for (int i = 0; i < -change; ++i)
                    store->removeMac(store->macs().last().id);
            }
            QCoreApplication::processEvents(); // what the store says is handled while the panel is closed
            panel->open(std::nullopt, at);
            const QRect placed = panel->geometry();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
            QCoreApplication::processEvents();
            EXPECT_EQ(panel->geometry(), placed) << "moved or resized after it was placed";
            EXPECT_EQ(placed.height(), menu->sizeHint().height() + 2) << "placed with a stale size";
            EXPECT_TRUE(area.contains(placed)) << placed.top() << " " << placed.bottom();
            if (at.y() < area.center().y()) {
                EXPECT_EQ(placed.top(), at.y() + 1 + panelGap);
            } else {
                EXPECT_EQ(placed.bottom() + 1, at.y() - panelGap) << "a gap or an overlap above the pointer";
            }
            panel->hide();
        }
    }
}

TEST_F(DropDownPanelTest, TheLastRowIsReachedByWheelAndKeys)
{
    open(1000);
    QScrollBar* bar = list->verticalScrollBar();
    const QPoint inside = list->viewport()->rect().center();
    QWheelEvent wheel(inside, list->viewport()->mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt hands a synthesised wheel event to its receiver only; a real one over a row reaches the list.
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);

    key(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    MacRow* last = list->row(999);
    EXPECT_EQ(last->mac().name, "Mac 1000");
    EXPECT_TRUE(fullyInView(last));
    EXPECT_GT(inkIn(last->findChild<QLabel*>("rowTitle")), 10);
    EXPECT_TRUE(fullyInView(panel->findChild<QPushButton*>("quit")));

    key(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
}

TEST_F(DropDownPanelTest, PagingThroughAThousandMacsKeepsABoundedNumberOfRows)
{
    open(1000);
    while (list->verticalScrollBar()->value() < list->verticalScrollBar()->maximum()) {
        key(Qt::Key_PageDown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_LE(list->findChildren<MacRow*>().size(), MacList::keptOutOfView + rowsInView().size());
    key(Qt::Key_Home); // the first rows again, built anew
    ASSERT_FALSE(rowsInView().isEmpty());
    EXPECT_EQ(rowsInView().first()->mac().name, "Mac 1");
    EXPECT_GT(inkIn(rowsInView().first()->findChild<QLabel*>("rowTitle")), 10);
}

TEST_F(DropDownPanelTest, FocusMovingIntoARowOutOfViewScrollsItIn)
{
    open(1000);
    // Backwards from the view: "Quit Tidewell", "Settings…", then the last row's last button.
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "quit");
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "settings");
    key(Qt::Key_Backtab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(list->isAncestorOf(focused));
    EXPECT_EQ(focused->objectName(), "pinned-0");
    EXPECT_EQ(list->row(999)->findChild<QWidget*>("pinned-0"), focused);
    EXPECT_TRUE(fullyInView(focused));

    // Forwards past the last row's buttons to the footer, and round to the first row.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "settings");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list->row(0)->findChild<QWidget*>("service-screen"));
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    // Tab by Tab down the rows: each focused button is in view.
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(fullyInView(QApplication::focusWidget())) << i;
    }
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
}

// End, Home and the page keys take the keyboard along: Tab then goes on from the rows in view, not from
// a row scrolled away or from the top. A button of the footer keeps the focus.
TEST_F(DropDownPanelTest, TheKeyboardMovesWithTheViewOnPageKeys)
{
    open(1000);
    QScrollBar* bar = list->verticalScrollBar();
    const struct {
        Qt::Key key;
        std::optional<int> row; // the row whose first button gets the focus; none: the first in view
    } steps[] = {{Qt::Key_End, 999}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, std::nullopt}, {Qt::Key_PageDown, std::nullopt},
        {Qt::Key_PageUp, std::nullopt}, {Qt::Key_End, 999}};
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        key(step.key);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && list->isAncestorOf(focused));
        EXPECT_TRUE(fullyInView(focused));
        const QList<MacRow*> shown = rowsInView();
        const auto wholly = std::find_if(shown.begin(), shown.end(), [&](MacRow* row) { return fullyInView(row); });
        ASSERT_NE(wholly, shown.end());
        MacRow* expected = step.row ? list->row(*step.row) : *wholly;
        EXPECT_EQ(focused, expected->findChild<QWidget*>("service-screen")) << expected->mac().name.toStdString();
        const int value = bar->value();
        key(Qt::Key_Tab);
        EXPECT_TRUE(fullyInView(QApplication::focusWidget()));
        EXPECT_GE(bar->value(), value) << "Tab went on from the view";
        EXPECT_LE(bar->value(), value + list->viewport()->height());
    }

    for (int i = 0; i < 5 && list->isAncestorOf(QApplication::focusWidget()); ++i)
        key(Qt::Key_Tab); // past the last row's buttons, to the footer
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "settings");
    key(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "settings");
}

TEST_F(DropDownPanelTest, EnterAndSpacePressTheFocusedButton)
{
    open(3);
    key(Qt::Key_Tab); // the first row's "Screen"
    key(Qt::Key_Return);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.first().scheme(), "vnc");
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    ASSERT_EQ(urlOpener.opened.size(), 2);
    EXPECT_EQ(urlOpener.opened.last().scheme(), "ssh");

    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab); // round from the first row to the footer's end
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "quit");
    key(Qt::Key_Enter);
    EXPECT_EQ(actions.quits, 1);
}

TEST_F(DropDownPanelTest, RowsStayAcrossProbePasses)
{
    open(30);
    const QList<MacRow*> before = rowsInView();
    QSignalSpy passes(store.get(), &MacStore::passFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes.size() >= 2; }, 10000));
    EXPECT_EQ(rowsInView(), before);
    EXPECT_EQ(before.first()->findChild<QLabel*>("statusWord")->text(), "Not reachable");
}

TEST_F(DropDownPanelTest, AReorderMovesRowsWithoutLeavingAnyBehind)
{
    open(30);
    MacRow* first = rowsInView().first();
    store->moveMacs({0}, 30); // the first Mac to the end, out of view
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<MacRow*> rows = rowsInView();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first()->mac().id, store->macs().first().id);
    EXPECT_FALSE(rows.contains(first));
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i]->y(), rows[i - 1]->geometry().bottom() + MacList::spacing) << i;
    EXPECT_EQ(list->row(29), first); // the same row, kept for its unchanged Mac
}
