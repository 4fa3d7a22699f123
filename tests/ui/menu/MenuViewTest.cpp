// The tray panel's content: rows or the empty state, the hint line, the footer's actions, and the
// fast-polling switch.
#include "ui/menu/MenuView.h"

#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MacRow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
// Drives a MenuView over a real MacStore and checks what the panel shows and what its buttons do.
// The fixture builds the store on a temporary list file and a fake URL opener, then puts the menu
// on top of that store. A test changes the store or clicks a button found by its object name, then
// reads the widgets, the store and the recorded actions. Rows that are replaced go away only with
// a later event, so a list change is followed by settle() before the rows are read.
Mac loopbackMac(const QString& name)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = "127.0.0.1";
    return mac;
}

class MenuViewTest : public ::testing::Test {
protected:
    MenuViewTest()
    {
        MacStoreOptions options = m_file.options();
        options.urlOpener = &urlOpener;
        // The options carry only the address of urlOpener, so the fake has to outlive the store.
        store = std::make_unique<MacStore>(options);
        menu = std::make_unique<MenuView>(*store, actions);
    }

    // The rows in view, top to bottom.
    QList<MacRow*> rows() const
    {
        // Goes by isHidden(), which tells whether a widget itself was hidden, so the result does
        // not depend on the menu being on screen. findChildren() gives no top-to-bottom order,
        // hence the sort by y; the positions count only once the layout has run.
        QList<MacRow*> visible;
        for (auto* row : menu->findChildren<MacRow*>("macRow")) {
            if (!row->isHidden())
                visible.append(row);
        }
        std::sort(visible.begin(), visible.end(), [](MacRow* a, MacRow* b) { return a->y() < b->y(); });
        return visible;
    }
    bool showsEmptyState() const
    {
        auto* empty = menu->findChild<QWidget*>("emptyState");
        return empty && !empty->isHidden();
    }
    // Replaced content is deleted later; let that happen.
    static void settle()
    {
        // processEvents() alone leaves deferred deletions waiting, so they are sent by hand first;
        // the null receiver means for every object. The second call then handles what the
        // deletions set off, such as a new layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void click(const char* name)
    {
        auto* button = menu->findChild<QPushButton*>(name);
        // A failed ASSERT leaves click() only; the calling test is marked as failed but goes on.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // menu goes before the store it refers to, and the store before the fakes and the file.
    TemporaryListFile m_file;
    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> store;
    std::unique_ptr<MenuView> menu;
};
} // namespace

TEST_F(MenuViewTest, EmptyListInvitesToAddTheFirstMac)
{
    menu->show();
    EXPECT_TRUE(showsEmptyState());
    EXPECT_TRUE(rows().isEmpty());
    QStringList texts;
    for (auto* label : menu->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("Add your first Mac"));
    EXPECT_TRUE(texts.contains("Reach your Mac with one click: Screen Sharing, SSH or Files."));

    // One click does three things: it adds a Mac, selects it in the settings and asks for the
    // settings window.
    click("addMac");
    ASSERT_EQ(store->macs().size(), 1);
    EXPECT_EQ(store->settingsSelection(), SettingsItem::mac(store->macs().first().id));
    EXPECT_EQ(actions.settingsOpened, 1);
    EXPECT_FALSE(showsEmptyState());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first()->mac().id, store->macs().first().id);
}

TEST_F(MenuViewTest, RowsFollowTheListInItsOrder)
{
    const Mac a = loopbackMac("A"), b = loopbackMac("B"), c = loopbackMac("C");
    menu->show();
    // B before A, so a panel that sorted by name would fail here.
    store->setMacs({b, a});
    settle();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->mac(), b);
    EXPECT_EQ(rows()[1]->mac(), a);
    const int twoRows = menu->sizeHint().height();

    // Kept as a pointer, to tell below whether the very same widget is still in use.
    MacRow* rowOfB = rows()[0];

    // The copy keeps the id of A, so this is an edit of a known Mac and not a new one.
    Mac changed = a;
    changed.name = "A again";
    store->setMacs({b, changed, c, loopbackMac("D"), loopbackMac("E")});
    settle();
    // It wants room for every row; given that room it does not scroll.
    EXPECT_GT(menu->sizeHint().height(), twoRows);
    // Resizes the menu to its new size hint; until the layout has followed, the scroll range may
    // still belong to the old size.
    menu->adjustSize();
    settle();
    ASSERT_EQ(rows().size(), 5);
    EXPECT_EQ(menu->findChild<QAbstractScrollArea*>()->verticalScrollBar()->maximum(), 0);
    // The unchanged Mac keeps its row; the edited one has a new row.
    EXPECT_EQ(rows()[0], rowOfB);
    EXPECT_EQ(rows()[1]->mac(), changed);

    store->setMacs({});
    settle();
    EXPECT_TRUE(showsEmptyState());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(MenuViewTest, SetupGuideAndSettingsOpenTheSettingsWindow)
{
    menu->show();
    click("setupGuide");
    EXPECT_EQ(store->settingsSelection(), SettingsItem::guide());
    EXPECT_EQ(actions.settingsOpened, 1);

    const Mac mac = loopbackMac("Studio");
    store->setMacs({mac});
    // A Mac is selected first, so that the settings button has a selection it could wrongly
    // replace; the guide button above does replace it.
    store->setSettingsSelection(SettingsItem::mac(mac.id));
    click("settings");
    EXPECT_EQ(actions.settingsOpened, 2);
    EXPECT_EQ(store->settingsSelection(), SettingsItem::mac(mac.id)); // left as it was
    EXPECT_TRUE(store->macs().size() == 1);

    click("quit");
    EXPECT_EQ(actions.quits, 1);
}

TEST_F(MenuViewTest, HintIsShownWhileOpenWrappedAndClearedOnClose)
{
    menu->show();
    auto* hint = menu->findChild<QWidget*>("hintLine");
    auto* hintText = menu->findChild<QLabel*>("hintText");
    EXPECT_TRUE(hint->isHidden());

    const int withoutHint = menu->sizeHint().height();
    // The tags would vanish into bold type if the label took the text as markup.
    const QString text = "<b>Studio</b> did not answer on port 5900. Check that Screen Sharing is on in its "
                         "Sharing settings and that both Macs are connected to the VPN.";
    store->setHint(text);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hintText->text(), text);
    EXPECT_EQ(hintText->textFormat(), Qt::PlainText); // names from the list are never markup
    // Wrapped onto several lines within the fixed width, never cut.
    EXPECT_EQ(menu->width(), MenuView::fixedWidth);
    // An unwrapped hint adds one line of text and its margins; growth beyond two full lines shows
    // that it wrapped.
    EXPECT_GT(menu->sizeHint().height(), withoutHint + 2 * hintText->fontMetrics().lineSpacing());

    // Closing the panel clears the hint in the store itself, so it cannot come back on the next
    // opening.
    menu->hide();
    EXPECT_EQ(store->hint(), std::nullopt);
    menu->show();
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(MenuViewTest, AHintShowsTheNamesInItLiterallyInOneParagraph)
{
    menu->show();
    // U+202E, which would reverse the text after it, is dropped, and the line break becomes a
    // space.
    store->setHint(QString::fromUtf16(u"\u202EStudio\ncould not be woken: timed out."));
    EXPECT_EQ(menu->findChild<QLabel*>("hintText")->text(), "Studio could not be woken: timed out.");
}

TEST_F(MenuViewTest, FastPollingWhileShownOrWhileAnyWindowIsActive)
{
    EXPECT_FALSE(store->isFastPolling());
    menu->show();
    EXPECT_TRUE(store->isFastPolling());
    menu->hide();
    EXPECT_FALSE(store->isFastPolling());

    // Any of the program's windows, not only the menu's.
    QWidget other;
    // The menu is hidden by now, so an active window alone has to switch fast polling on.
    // Activation arrives as an event, hence the wait.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(store->isFastPolling());
    // Focus moves from one window of the program to another, which must not end fast polling.
    QWidget third;
    third.show();
    third.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&third));
    EXPECT_TRUE(store->isFastPolling());
    // The offscreen platform never leaves the program without an active window; losing the focus to
    // another program is covered under a real X server (TrayScreenshotTest).
}

TEST_F(MenuViewTest, SymbolsFollowAPaletteSwitchWhileOpen)
{
    store->setMacs({loopbackMac("Studio")});
    menu->show();
    // Finds the first fully opaque pixel from the top, as the soft edges of a symbol are partly
    // transparent and would give a mixed alpha. With no such pixel it returns 0, which equals no
    // opaque colour, since rgb() sets the alpha to 255.
    const auto iconInk = [&] {
        settle(); // the palette change arrives as an event, and the rows it replaces go later still
        settle();
        const QImage image = menu->findChild<QLabel*>("rowIcon")->pixmap().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() == 255)
                    return image.pixelColor(x, y).rgb();
        return QRgb(0);
    };
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(dark);
    EXPECT_EQ(iconInk(), QColor(0xF0, 0xF0, 0xF0).rgb());
    // The palette belongs to the whole application, so putting it back restores it for later tests
    // and checks the switch in the other direction too.
    QApplication::setPalette(original);
    EXPECT_EQ(iconInk(), original.color(QPalette::WindowText).rgb());
}
