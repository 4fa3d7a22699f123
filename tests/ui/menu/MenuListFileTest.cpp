// The panel over what happens to the list file: it follows a list another program wrote, and after an
// unreadable one it invites to add the first Mac and names where the old file went.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/PixelChecks.h"
#include "support/QtPrinters.h"
#include "support/StoreFixtures.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MacRow.h"
#include "ui/menu/MenuView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown panel over the given list file, with its store and fakes. Members are destroyed in
// reverse order: the menu goes before the store it shows, and both before the fakes they refer to.
struct Panel {
    explicit Panel(const TemporaryListFile& file)
    {
        MacStoreOptions options = file.options();
        options.urlOpener = &urlOpener;
        // With an hour between polls, no timed pass comes due while a test reads the panel.
        options.pollInterval = options.fastPollInterval = std::chrono::hours(1);
        store = std::make_unique<MacStore>(options);
        menu = std::make_unique<MenuView>(*store, actions);
        menu->show();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    }

    // The rows in view, top to bottom, once the panel has taken the height they want.
    QStringList rowNames() const
    {
        // processEvents() does not by itself carry out every pending deleteLater(), so rows
        // already given up are deleted here; otherwise findChildren could still list them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu->adjustSize();
        QCoreApplication::processEvents();
        QList<MacRow*> rows = menu->findChildren<MacRow*>("macRow");
        rows.removeIf([](MacRow* row) { return row->isHidden(); });
        // findChildren follows the child lists, so the rows are sorted by their y position to get
        // the order a user sees.
        std::sort(rows.begin(), rows.end(), [](MacRow* a, MacRow* b) { return a->y() < b->y(); });
        QStringList names;
        for (MacRow* row : rows)
            names.append(row->mac().name);
        return names;
    }

    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> store;
    std::unique_ptr<MenuView> menu;
};

} // namespace

TEST(MenuListFile, theRowsFollowAListAnotherProgramWrote)
{
    TemporaryListFile file;
    // Written before the panel exists, so the store finds this list when it starts.
    file.write(writeMacList({named("Studio")}));
    Panel panel(file);
    EXPECT_EQ(panel.rowNames(), QStringList {"Studio"});

    QSignalSpy macsChanged(panel.store.get(), &MacStore::macsChanged);
    const QByteArray theirs = writeMacList({named("Office"), named("Studio")});
    // The shell gets the path as $0 and the list as $1. It writes a file next to the list and
    // renames it over the old one, so the store must notice a replaced file and not just one
    // changed in place.
    ASSERT_EQ(
        runCommand("sh", {"-c", R"(printf %s "$1" > "$0.new" && mv "$0.new" "$0")", file.path(), theirs}), 0);
    ASSERT_TRUE(macsChanged.wait(10000));
    // Checked repeatedly, as the rows may be rebuilt some time after the store's signal.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return panel.rowNames() == QStringList({"Office", "Studio"});
        },
        5000))
        << panel.rowNames().join(", ").toStdString();
}

TEST(MenuListFile, anUnreadableListLeavesTheInvitationAndNamesItsBackup)
{
    TemporaryListFile file;
    // Plain words instead of a written list, which the store cannot read.
    file.write("Studio, Mini");
    Panel panel(file);
    QStringList texts;
    for (auto* label : panel.menu->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("Add your first Mac"));

    auto* hintText = panel.menu->findChild<QLabel*>("hintText");
    // The pointer is tested first, so a missing label fails the test instead of crashing it.
    ASSERT_TRUE(hintText && hintText->isVisible());
    EXPECT_TRUE(hintText->text().contains(file.backupPath())) << hintText->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Text on its background spans a wide range of lightness, while an empty area would
            // have almost none. This shows that the hint is painted, which isVisible() cannot
            // tell.
            const QImage shot = panel.menu->grab().toImage();
            return lightnessRangeIn(
                       shot, QRect(hintText->mapTo(panel.menu.get(), QPoint()), hintText->size()))
                > 80;
        },
        5000))
        << "the hint is drawn";
}
