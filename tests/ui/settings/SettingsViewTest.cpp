// The settings window's sidebar and its detail area on a real store: rows and titles, the selection in
// both directions, adding, reordering by drag, removing, and the editor's identity.
#include "SettingsFixture.h"
#include "ui/common/TextStyle.h"
#include "support/TestProcess.h"
#include "support/XvfbDisplay.h"
#include "ui/settings/GeneralView.h"
#include "ui/settings/GuideView.h"
#include "ui/settings/MacEditor.h"
#include "ui/settings/SidebarModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

QListView* sidebar(SettingsView& view)
{
    return child<QListView>(&view, "sidebarList");
}

// Every row counts here, with the header and the gap, so the Mac at index n of the store is at
// index n + 1 of this list.
QStringList rowTitles(SettingsView& view)
{
    QStringList titles;
    QAbstractItemModel* model = sidebar(view)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data().toString());
    return titles;
}

// Clicks the row with that title, as a user does.
void clickRow(SettingsView& view, const QString& title)
{
    QListView* list = sidebar(view);
    const QStringList titles = rowTitles(view);
    // The first match wins when titles repeat. A missing title gives -1, which the assertion below
    // stops before it is used as a row.
    const qsizetype row = titles.indexOf(title);
    ASSERT_GE(row, 0) << title.toStdString();
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    const QRect rect = list->visualRect(list->model()->index(int(row), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Gives an empty string when no row is selected, which the tests use to tell "nothing selected"
// from a titled entry.
QString selectedTitle(SettingsView& view)
{
    const QModelIndexList selected = sidebar(view)->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

} // namespace

// Checks the row layout that the other tests count on: the header at row 0, the Macs from row 1,
// then the gap, the guide and General. With no selection set by the test, the window starts on
// General.
TEST(SettingsSidebar, listsTheMacsUnderTheirHeaderThenTheGuideAndGeneral)
{
    Mac blank = macNamed("   ", "  alice@studio.local ");
    SettingsFixture fixture({macNamed("Office"), blank, macNamed("", "")});
    SettingsView& view = fixture.showView();
    // A blank name falls back to the host (no user part, no blanks); nothing at all gives "New Mac".
    EXPECT_EQ(rowTitles(view),
        (QStringList {"Macs", "Office", "studio.local", "New Mac", "", "Setup guide", "General"}));
    EXPECT_EQ(selectedTitle(view), "General");
    EXPECT_TRUE(qobject_cast<GeneralView*>(view.currentPane()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar(view)->hasFocus(); }, 2000))
        << "the window opens in the sidebar";
}

// Titles are tidied for display only: line breaks become blanks and the direction override is
// dropped, while the store keeps the name exactly as it was read.
TEST(SettingsSidebar, namesFromTheFileShowLiterallyOnOneLineAndStayAsStored)
{
    // U+202E is the right-to-left override, which would make the text after it run backwards on
    // screen. The ampersand checks that it is shown as typed and not taken as a shortcut mark.
    const QString overridden = QString::fromUtf16(u"\u202Eevil & co");
    SettingsFixture fixture({macNamed("Office"), macNamed("Lab\nmini\nPro"), macNamed(overridden)});
    SettingsView& view = fixture.showView();
    EXPECT_EQ(rowTitles(view).mid(1, 3), (QStringList {"Office", "Lab mini Pro", "evil & co"}));
    QListView* list = sidebar(view);
    // The plain name "Office" sets the height to compare with; a title still holding its line
    // breaks could make its row taller.
    const int oneLine = list->visualRect(list->model()->index(1, 0)).height();
    EXPECT_EQ(list->visualRect(list->model()->index(2, 0)).height(), oneLine);
    EXPECT_EQ(list->visualRect(list->model()->index(3, 0)).height(), oneLine);
    EXPECT_EQ(fixture.store->macs()[1].name, "Lab\nmini\nPro");
    EXPECT_EQ(fixture.store->macs()[2].name, overridden);
}

// Qt guesses whether a tool tip is rich text. A name with tags must therefore be escaped and still
// be recognised as rich, or the user would see either bold text or raw entities.
TEST(SettingsSidebar, aNameThatLooksLikeMarkupIsItsOwnToolTip)
{
    SettingsFixture fixture({macNamed("<b>Lab</b> & co")});
    SettingsView& view = fixture.showView();
    const QString tip = sidebar(view)->model()->index(1, 0).data(Qt::ToolTipRole).toString();
    QTextDocument shown; // as the tool tip reads it
    shown.setHtml(tip);
    // Without this the check below would prove little: a tip taken as plain text would be shown
    // with its escapes, though setHtml decodes them here.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_EQ(shown.toPlainText(), "<b>Lab</b> & co");
}

TEST(SettingsSidebar, anEmptyListStillHasTheHeaderAndBothEntries)
{
    SettingsFixture fixture;
    // Cleared before the window is built, so this also shows that opening it does not pick an
    // entry by itself.
    fixture.store->setSettingsSelection(std::nullopt);
    SettingsView& view = fixture.showView();
    EXPECT_EQ(rowTitles(view), (QStringList {"Macs", "", "Setup guide", "General"}));
    EXPECT_EQ(selectedTitle(view), "");
    EXPECT_TRUE(qobject_cast<GeneralView*>(view.currentPane())) << "nothing selected shows General";
}

TEST(SettingsSidebar, theSelectionIsTheStoresInBothDirections)
{
    SettingsFixture fixture({macNamed("Home"), macNamed("Office")});
    SettingsView& view = fixture.showView();
    // A copy taken up front; the ids in it stay good for the whole test because nothing here adds
    // or removes a Mac.
    const QList<Mac> macs = fixture.store->macs();

    // The store steers the window (as the menu and the guide do).
    fixture.store->setSettingsSelection(SettingsItem::mac(macs[1].id));
    EXPECT_EQ(selectedTitle(view), "Office");
    ASSERT_TRUE(qobject_cast<MacEditor*>(view.currentPane()));
    EXPECT_EQ(child<QLineEdit>(view.currentPane(), "nameField")->text(), "Office");
    fixture.store->setSettingsSelection(SettingsItem::guide());
    EXPECT_EQ(selectedTitle(view), "Setup guide");
    EXPECT_TRUE(qobject_cast<GuideView*>(view.currentPane()));

    // A click writes the store.
    clickRow(view, "Home");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(macs[0].id));
    EXPECT_EQ(child<QLineEdit>(view.currentPane(), "nameField")->text(), "Home");
    clickRow(view, "General");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::general());
    // Headers and the gap are not entries: clicking them changes nothing.
    clickRow(view, "Macs");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::general());

    // The arrow keys walk the entries and skip the header and the gap.
    sidebar(view)->setFocus();
    // The rows are Macs 0, Home 1, Office 2, gap 3, guide 4, General 5. Up goes from 5 to 4, then
    // over the gap to 2, then to 1.
    QTest::keyClick(sidebar(view), Qt::Key_Up);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::guide());
    QTest::keyClick(sidebar(view), Qt::Key_Up);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(macs[1].id));
    QTest::keyClick(sidebar(view), Qt::Key_Up);
    // One press more than there are entries: at the first Mac the selection stays put and does not
    // move onto the header.
    QTest::keyClick(sidebar(view), Qt::Key_Up);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(macs[0].id));
    EXPECT_TRUE(sidebar(view)->hasFocus()) << "the sidebar keeps the focus while the detail changes";
}

// A selection can name an id that the list does not hold. The window then falls back to the
// General pane, yet no sidebar row is marked, since General was not what was selected.
TEST(SettingsSidebar, aSelectionOfAMacNoLongerInTheListShowsGeneral)
{
    SettingsFixture fixture({macNamed("Home")});
    SettingsView& view = fixture.showView();
    fixture.store->setSettingsSelection(SettingsItem::mac(QUuid::createUuid()));
    EXPECT_TRUE(qobject_cast<GeneralView*>(view.currentPane()));
    EXPECT_EQ(selectedTitle(view), "");
}

// Each click adds its own record even though the first is still blank and both rows read "New
// Mac"; only the id and the row tell them apart.
TEST(SettingsSidebar, addingTwiceGivesTwoNewMacsAndSelectsTheSecondWithItsNameFieldFocused)
{
    SettingsFixture fixture;
    SettingsView& view = fixture.showView();
    auto* add = child<QToolButton>(&view, "addMacButton");
    EXPECT_EQ(add->toolTip(), "Add a Mac");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);

    ASSERT_EQ(fixture.store->macs().size(), 2);
    const Mac second = fixture.store->macs()[1];
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(second.id));
    EXPECT_EQ(rowTitles(view), (QStringList {"Macs", "New Mac", "New Mac", "", "Setup guide", "General"}));
    // Row 2 is the second Mac, after the header and the first one. value(0) gives an invalid index
    // with row -1 when nothing is selected, so the check fails without a crash.
    EXPECT_EQ(sidebar(view)->selectionModel()->selectedIndexes().value(0).row(), 2);
    ASSERT_TRUE(qobject_cast<MacEditor*>(view.currentPane()));
    EXPECT_TRUE(child<QLineEdit>(view.currentPane(), "nameField")->hasFocus());
}

// "Add a Mac…" in the panel adds a record, then opens the window: open already with the keyboard in the
// sidebar, or opened afresh on the new record, the keyboard lands in Name, so typing names the Mac.
TEST(SettingsSidebar, aMacAddedFromElsewhereGetsTheKeyboardInItsNameField)
{
    SettingsFixture fixture({macNamed("Office", "office.local")});
    SettingsView& view = fixture.showView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar(view)->hasFocus(); }, 2000));
    fixture.store->addMac();
    // Looked up only after addMac(), because adding selects the new Mac and so replaces the
    // General pane with its editor.
    auto* name = child<QLineEdit>(view.currentPane(), "nameField");
    EXPECT_TRUE(name->hasFocus());
    // The keys go to whichever widget really has the focus, not straight to the field, so the text
    // reaches the name only if the keyboard did move there.
    QTest::keyClicks(QApplication::focusWidget(), "Studio");
    EXPECT_EQ(fixture.store->macs().value(1).name, "Studio");

    // Re-selecting a Mac later leaves the keyboard where it is.
    sidebar(view)->setFocus();
    // From the new Mac on row 2 up to Office on row 1. This changes the editor too, but must not
    // pull the focus into its name field.
    QTest::keyClick(sidebar(view), Qt::Key_Up);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(fixture.store->macs()[0].id));
    EXPECT_TRUE(sidebar(view)->hasFocus());

    // Only the view is destroyed. The store lives on in the fixture, so the next Mac is added
    // while no window exists to react to it.
    fixture.view.reset(); // the window is closed
    const Mac added = fixture.store->addMac();
    SettingsView& reopened = fixture.showView();
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(added.id));
    // The pane is looked up again on each try, so the check follows whatever the reopened window
    // is showing by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return child<QLineEdit>(reopened.currentPane(), "nameField")->hasFocus(); }, 2000));
}

// Home and End reach the first and the last entry, never the header; Page Up and Down land on entries.
TEST(SettingsSidebar, homeEndAndPageKeysLandOnEntries)
{
    SettingsFixture fixture({macNamed("Home"), macNamed("Office"), macNamed("Attic")});
    SettingsView& view = fixture.showView();
    const QList<Mac> macs = fixture.store->macs();
    sidebar(view)->setFocus();
    // The steps build on each other: each key starts from the entry the one before it reached, so
    // their order matters. Home and Page Up both have to stop at row 1, not at the header on row
    // 0.
    const struct {
        Qt::Key key;
        std::optional<SettingsItem> selected;
    } steps[] = {
        {Qt::Key_End, SettingsItem::general()},
        {Qt::Key_Home, SettingsItem::mac(macs[0].id)},
        {Qt::Key_End, SettingsItem::general()},
        {Qt::Key_PageUp, SettingsItem::mac(macs[0].id)},
        {Qt::Key_PageDown, SettingsItem::general()},
    };
    for (const auto& step : steps) {
        QTest::keyClick(sidebar(view), step.key);
        EXPECT_EQ(fixture.store->settingsSelection(), step.selected) << QKeySequence(step.key).toString().toStdString();
        EXPECT_TRUE(sidebar(view)->hasFocus());
    }
}

// Alt+Up and Alt+Down move the selected Mac one place, saved like a drag; the selection and the
// keyboard stay on it, and nothing moves past either end or when no Mac is selected.
TEST(SettingsSidebar, altUpAndDownMoveTheSelectedMacAndSaveTheOrder)
{
    SettingsFixture fixture({macNamed("Home"), macNamed("Office"), macNamed("Attic")});
    SettingsView& view = fixture.showView();
    const QList<Mac> macs = fixture.store->macs();
    const QUuid office = macs[1].id;
    fixture.store->setSettingsSelection(SettingsItem::mac(office));
    sidebar(view)->setFocus();
    // The orders are cumulative. Office starts in the middle, goes up once, is held at the top,
    // comes down twice and is held at the bottom.
    const struct {
        Qt::Key key;
        QStringList order;
    } steps[] = {
        {Qt::Key_Up, {"Office", "Home", "Attic"}},
        {Qt::Key_Up, {"Office", "Home", "Attic"}}, // already first
        {Qt::Key_Down, {"Home", "Office", "Attic"}},
        {Qt::Key_Down, {"Home", "Attic", "Office"}},
        {Qt::Key_Down, {"Home", "Attic", "Office"}}, // already last
    };
    for (const auto& step : steps) {
        QTest::keyClick(sidebar(view), step.key, Qt::AltModifier);
        QStringList order;
        for (const Mac& mac : fixture.store->macs())
            order << mac.name;
        EXPECT_EQ(order, step.order);
        EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(office));
        // The store's selection is an id and survives a move by itself; the marked row has to be
        // carried along by the sidebar, so both are checked.
        EXPECT_EQ(selectedTitle(view), "Office");
        EXPECT_TRUE(sidebar(view)->hasFocus());
    }
    // Read back through the fixture's saved list, not the store, to show that the last order was
    // also written.
    QStringList saved;
    for (const Mac& mac : fixture.savedMacs())
        saved << mac.name;
    EXPECT_EQ(saved, (QStringList {"Home", "Attic", "Office"}));

    fixture.store->setSettingsSelection(SettingsItem::guide());
    sidebar(view)->setFocus();
    // With the guide selected the key must do nothing at all. Handled as a plain Up it would move
    // the selection to Office, and the check on the selection would catch that.
    QTest::keyClick(sidebar(view), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(fixture.store->macs().last().name, "Office");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::guide());
}

// Escape and Ctrl+W close the window wherever the keyboard is in it.
TEST(SettingsSidebar, escapeAndCtrlWCloseTheWindow)
{
    SettingsFixture fixture({macNamed("Home", "home.local")});
    const struct {
        QKeySequence keys;
        // The object name of the widget that holds the keyboard when the keys are pressed. Two
        // cases start in a text field, which must not swallow the keys.
        const char* focused;
    } cases[] = {
        {QKeySequence(Qt::Key_Escape), "sidebarList"},
        {QKeySequence(Qt::Key_Escape), "nameField"},
        {QKeySequence(Qt::CTRL | Qt::Key_W), "sidebarList"},
        {QKeySequence(Qt::CTRL | Qt::Key_W), "addressField"},
    };
    for (const auto& c : cases) {
        // Names the keys and the widget in a failure message, since all cases share the same lines
        // below.
        SCOPED_TRACE(c.keys.toString().toStdString() + " in " + c.focused);
        // A Mac has to be selected before the window is shown, as the name and address fields
        // exist only in its editor.
        fixture.store->setSettingsSelection(SettingsItem::mac(fixture.store->macs()[0].id));
        // Shown anew for each case, because the case before it ended with the window closed.
        SettingsView& view = fixture.showView();
        QWidget* focused = child(&view, c.focused);
        focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }, 2000));
        QTest::keySequence(focused, c.keys);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isVisible(); }, 2000));
    }
}

// Each keystroke goes through the store and back to the sidebar and the editor. The editor must
// not write the same text into the field again, as QLineEdit::setText would move the cursor to the
// end.
TEST(SettingsSidebar, typingANameRetitlesTheRowAtOnceAndKeepsTheCursor)
{
    SettingsFixture fixture({macNamed("", "")});
    SettingsView& view = fixture.showView();
    fixture.store->setSettingsSelection(SettingsItem::mac(fixture.store->macs()[0].id));
    auto* name = child<QLineEdit>(view.currentPane(), "nameField");
    name->setFocus();
    QTest::keyClicks(name, "Stud");
    EXPECT_EQ(rowTitles(view)[1], "Stud");
    // The cursor stands between "St" and "ud". Typing "-" gives "St-ud" with the cursor at 3; a
    // field that had been refilled would have it at 5.
    name->setCursorPosition(2);
    QTest::keyClicks(name, "-");
    EXPECT_EQ(rowTitles(view)[1], "St-ud");
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(selectedTitle(view), "St-ud") << "retitling keeps the row selected";
}

// The drag as the list view performs it: the model's drag data for the first row, dropped below the third.
TEST(SettingsSidebar, draggingTheFirstOfThreeBelowTheThirdGives231AndSavesIt)
{
    SettingsFixture fixture({macNamed("1"), macNamed("2"), macNamed("3")});
    SettingsView& view = fixture.showView();
    QAbstractItemModel* model = sidebar(view)->model();
    // mimeData() hands the new object to its caller, so the test has to delete it.
    const std::unique_ptr<QMimeData> drag(model->mimeData({model->index(1, 0)}));
    ASSERT_TRUE(drag);
    // A drop row is the row to insert before. With the header at 0 and the Macs at 1 to 3, row 4
    // is the place after the third Mac and before the gap.
    const int belowThird = 4;
    ASSERT_TRUE(model->canDropMimeData(drag.get(), Qt::MoveAction, belowThird, 0, {}));
    // Row 6 lies between the guide at 5 and General at 6.
    EXPECT_FALSE(model->canDropMimeData(drag.get(), Qt::MoveAction, belowThird + 2, 0, {}))
        << "no drop among the guide and General";
    EXPECT_FALSE(model->canDropMimeData(drag.get(), Qt::MoveAction, 0, 0, {})) << "no drop above the header";
    // Row -1 with a valid parent is how Qt's views report a drop onto an item, as opposed to
    // between two of them.
    EXPECT_FALSE(model->canDropMimeData(drag.get(), Qt::MoveAction, -1, 0, model->index(2, 0)))
        << "no drop onto a row";
    // The drop alone must do the whole move: no view is there to remove the dragged row
    // afterwards, and the rows are checked straight after it.
    ASSERT_TRUE(model->dropMimeData(drag.get(), Qt::MoveAction, belowThird, 0, {}));

    EXPECT_EQ(rowTitles(view).mid(1, 3), (QStringList {"2", "3", "1"}));
    QStringList saved;
    for (const Mac& mac : fixture.savedMacs())
        saved.append(mac.name);
    EXPECT_EQ(saved, (QStringList {"2", "3", "1"}));
}

// Reordering changes the row of the selected Mac but not its id, and the id is what the selection
// and the editor go by.
TEST(SettingsSidebar, aSelectedMacStaysSelectedWhenTheListIsReordered)
{
    SettingsFixture fixture({macNamed("1"), macNamed("2"), macNamed("3")});
    SettingsView& view = fixture.showView();
    const QUuid second = fixture.store->macs()[1].id;
    fixture.store->setSettingsSelection(SettingsItem::mac(second));
    MacEditor* editor = view.editor();
    // Takes the Mac at index 1 to the front, so 1, 2, 3 becomes 2, 1, 3 and the selected row goes
    // from 2 to 1.
    fixture.store->moveMacs({1}, 0);
    EXPECT_EQ(selectedTitle(view), "2");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(second));
    EXPECT_EQ(view.editor(), editor) << "the same Mac keeps its editor";
}

// An update to the Mac on show refills the editor in place, which keeps the focus and the cursor.
// Another Mac gets an editor of its own, so no field can carry over what was typed for the first.
TEST(SettingsSidebar, theEditorIsKeptForTheSameMacAndReplacedForAnother)
{
    SettingsFixture fixture({macNamed("Home"), macNamed("Office")});
    SettingsView& view = fixture.showView();
    const QList<Mac> macs = fixture.store->macs();
    fixture.store->setSettingsSelection(SettingsItem::mac(macs[0].id));
    // A QPointer turns null when its object is deleted, which lets the last check see the old
    // editor go without touching freed memory.
    QPointer<MacEditor> first = view.editor();
    ASSERT_TRUE(first);

    Mac renamed = macs[0];
    renamed.name = "Home office";
    fixture.store->updateMac(renamed);
    EXPECT_EQ(view.editor(), first.data());
    EXPECT_EQ(child<QLineEdit>(first, "nameField")->text(), "Home office");

    fixture.store->setSettingsSelection(SettingsItem::mac(macs[1].id));
    EXPECT_NE(view.editor(), first.data());
    EXPECT_EQ(child<QLineEdit>(view.editor(), "nameField")->text(), "Office");
    // The wait runs the event loop, so an editor that is deleted a little later, and not during
    // the switch, passes as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000)) << "the old editor goes away";
}

// Removal takes two clicks, the second on a confirm button. It also deletes the editor holding the
// button just clicked, so the selection and the focus both need a new home.
TEST(SettingsSidebar, removingTheSelectedMacFromItsEditorShowsGeneral)
{
    SettingsFixture fixture({macNamed("Home"), macNamed("Office")});
    SettingsView& view = fixture.showView();
    const QUuid home = fixture.store->macs()[0].id;
    fixture.store->setSettingsSelection(SettingsItem::mac(home));

    // This click only brings up the confirm button; the record stays in the store until that one
    // is clicked.
    QTest::mouseClick(child<QPushButton>(view.currentPane(), "removeMacButton"), Qt::LeftButton);
    auto* confirm = child<QPushButton>(view.currentPane(), "confirmRemoveButton");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);

    EXPECT_EQ(fixture.store->macs().size(), 1);
    EXPECT_EQ(fixture.store->macs()[0].name, "Office");
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::general());
    EXPECT_EQ(selectedTitle(view), "General");
    EXPECT_TRUE(qobject_cast<GeneralView*>(view.currentPane()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar(view)->hasFocus(); }, 2000)) << "the focus is not lost";
    EXPECT_EQ(fixture.savedMacs().size(), 1);
}

// Switching the desktop between light and dark while the window is open recolours everything that was
// coloured by role, without reopening the window.
TEST(SettingsWindow, aThemeSwitchWhileOpenRecoloursTextsSidebarAndButtons)
{
    const QPalette saved = QApplication::palette();
    SettingsFixture fixture({macNamed("Home")});
    SettingsView& view = fixture.showView();
    fixture.store->setSettingsSelection(SettingsItem::mac(fixture.store->macs()[0].id));
    // Found by the start of its text. Should that wording change, the pointer stays null and the
    // assertion below stops the test.
    QLabel* footer = nullptr; // the Services section's secondary footer
    for (QLabel* label : view.editor()->findChildren<QLabel*>()) {
        if (label->text().startsWith("On that Mac"))
            footer = label;
    }
    ASSERT_TRUE(footer);
    auto* remove = child<QPushButton>(view.editor(), "removeMacButton");

    // Starts from the current palette and changes four roles. Window, placeholder and button get
    // different colours, so a widget that takes the wrong one of these roles is noticed.
    QPalette dark = saved;
    const QColor window(0x2b, 0x2b, 0x2e), placeholder(0x98, 0x98, 0x9f), button(0x3a, 0x3a, 0x3e);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    dark.setColor(QPalette::PlaceholderText, placeholder);
    dark.setColor(QPalette::Button, button);
    // Dark first, then back to the saved palette, so the recolouring is proved in both directions
    // on the same open window.
    for (const QPalette& theme : {dark, saved}) {
        QApplication::setPalette(theme);
        // Lets palette changes that are still queued reach the widgets before their colours are
        // read.
        QApplication::processEvents();
        EXPECT_EQ(footer->palette().color(QPalette::WindowText), theme.color(QPalette::PlaceholderText));
        // The list paints its background with Base, and that has to follow the theme's Window
        // colour for the sidebar to blend into the window.
        EXPECT_EQ(sidebar(view)->palette().color(QPalette::Base), theme.color(QPalette::Window));
        EXPECT_EQ(remove->palette().color(QPalette::Button), theme.color(QPalette::Button));
        // The red of the remove button does not come from the theme, so it must be the same after
        // each switch.
        EXPECT_EQ(remove->palette().color(QPalette::ButtonText), namedColor(NamedColor::red));
    }
    QApplication::setPalette(saved);
}

// A real drag with the mouse needs a real window system (the offscreen platform has no drag and drop),
// so this test runs itself again inside a private Xvfb. There it presses on the first row, moves below
// the third and releases; the drag runs its own event loop, so the moves and the release are sent from
// inside it, through the window, as the system delivers them.
TEST(SettingsSidebarUnderX11, aMouseDragReordersTheRows)
{
    // The variable tells the two runs apart. The outer run starts the child with it set to xcb, so
    // the child skips this block and does not start yet another one.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != "xcb") {
        // Has to live until the command below returns, since the child draws on this display.
        XvfbDisplay display;
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
        QByteArray output;
        // The filter limits the child to this one test, and its exit code carries the result back;
        // its output is printed only on failure.
        const int exitCode = runCommand(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=SettingsSidebarUnderX11.*"}, &output, 60000,
            {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.display()});
        EXPECT_EQ(exitCode, 0) << output.constData();
        // The outer run is done here. The drag itself happens only in the child.
        return;
    }

    SettingsFixture fixture({macNamed("1"), macNamed("2"), macNamed("3")});
    SettingsView& view = fixture.showView();
    QListView* list = sidebar(view);
    QWindow* window = view.windowHandle();
    // The mouse events below go to the window and not to the list, so points in the viewport have
    // to be turned into window coordinates.
    const auto inWindow = [&](QPoint viewportPoint) { return list->viewport()->mapTo(&view, viewportPoint); };
    const QPoint start = inWindow(list->visualRect(list->model()->index(1, 0)).center());
    const QRect third = list->visualRect(list->model()->index(3, 0));
    // Two pixels above the bottom edge of the third row: near enough to the edge to count as a
    // drop below that row, not onto it.
    const QPoint target = inWindow(QPoint(third.center().x(), third.bottom() - 2));

    bool released = false;
    // Must be set before the press, because the drag blocks in its own event loop and the lines
    // after the moves run only once it has ended. The captured locals stay alive, as the test
    // waits for the release further down.
    QTimer::singleShot(300, &view, [&] {
        // A first move to just above the target and a second onto it, with time in between for the
        // drag to take in each position.
        QTest::mouseMove(window, target - QPoint(0, 6));
        QTest::qWait(50);
        QTest::mouseMove(window, target);
        QTest::qWait(50);
        QTest::mouseRelease(window, Qt::LeftButton, {}, target);
        released = true;
    });
    // Four pixels more than the distance at which Qt starts a drag. If that is 10, the two moves
    // go 14 and 28 pixels down from the press.
    const int step = QApplication::startDragDistance() + 4;
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(0, step));
    QTest::mouseMove(window, start + QPoint(0, 2 * step));
    // Holds the test here until the timer has run, also if no drag began, so the release is not
    // left to a later moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 10000));
    // The new order may arrive only after the release has been handled, so the rows are polled and
    // not read once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return rowTitles(view).mid(1, 3) == QStringList {"2", "3", "1"};
        },
        5000))
        << rowTitles(view).join(", ").toStdString();
}
