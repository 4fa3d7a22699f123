// The settings window over what happens to the list file: records that share an id, a list another
// program replaced, and the line that says what went wrong with the file.
#include "SettingsFixture.h"
#include "support/CollectedWarnings.h"
#include "support/PixelChecks.h"
#include "support/TestProcess.h"
#include "ui/settings/GeneralView.h"
#include "ui/settings/ListFileNotice.h"
#include "ui/settings/MacEditor.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

QStringList macTitles(SettingsView& view)
{
    QStringList titles;
    QAbstractItemModel* model = child<QListView>(&view, "sidebarList")->model();
    for (int row = 1; row < model->rowCount() && !model->index(row, 0).data().toString().isEmpty(); ++row)
        titles.append(model->index(row, 0).data().toString());
    return titles;
}

void removeShownMac(SettingsView& view)
{
    QTest::mouseClick(child<QPushButton>(view.currentPane(), "removeMacButton"), Qt::LeftButton);
    auto* confirm = child<QPushButton>(view.currentPane(), "confirmRemoveButton");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
}

ListFileNotice* notice(SettingsView& view)
{
    return child<ListFileNotice>(&view, "listFileNotice");
}

// The notice's text is drawn: its area spans light and dark, not one plain fill.
bool noticeTextIsDrawn(SettingsView& view)
{
    QWidget* text = child<QWidget>(&view, "listFileNoticeText");
    const QImage shot = view.grab().toImage();
    const QRect area(text->mapTo(&view, QPoint(0, 0)), text->size());
    return lightnessRangeIn(shot, area) > 80;
}

} // namespace

TEST(SettingsListFile, macsThatShareAnIdAreShownEditedAndRemovedEachAsItself)
{
    const Mac studio = macNamed("Studio");
    Mac copy = studio;
    copy.name = "Studio copy";
    SettingsFixture fixture({studio, macNamed("Mini"), copy});
    SettingsView& view = fixture.showView();
    EXPECT_EQ(macTitles(view), (QStringList {"Studio", "Mini", "Studio copy"}));

    fixture.store->setSettingsSelection(SettingsItem::mac(fixture.store->macs()[2].id));
    ASSERT_TRUE(view.editor());
    EXPECT_EQ(child<QLineEdit>(view.editor(), "nameField")->text(), "Studio copy");
    removeShownMac(view);
    EXPECT_EQ(macTitles(view), (QStringList {"Studio", "Mini"}));
    const QList<Mac> saved = fixture.savedMacs();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0], studio);
}

// Another program rewrites the list (by rename, as sync clients do) while the window shows a Mac that
// its version no longer has: the window follows, the editor goes, and nothing of ours is written back.
TEST(SettingsListFile, aListReplacedByAnotherProgramIsShownAndItsRemovedMacsEditorGoes)
{
    const Mac home = macNamed("Home");
    const Mac office = macNamed("Office");
    SettingsFixture fixture({home, office});
    SettingsView& view = fixture.showView();
    fixture.store->setSettingsSelection(SettingsItem::mac(office.id));
    QPointer<MacEditor> officeEditor = view.editor();
    ASSERT_TRUE(officeEditor);

    Mac renamed = home;
    renamed.name = "Home office";
    const QByteArray theirs = writeMacList({renamed});
    QSignalSpy macsChanged(fixture.store.get(), &MacStore::macsChanged);
    const QString path = fixture.listFile().path();
    ASSERT_EQ(runCommand("sh", {"-c", R"(printf %s "$1" > "$0.new" && mv "$0.new" "$0")", path, theirs}), 0);
    ASSERT_TRUE(macsChanged.wait(10000));

    EXPECT_EQ(macTitles(view), QStringList {"Home office"});
    EXPECT_TRUE(qobject_cast<GeneralView*>(view.currentPane()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return officeEditor.isNull(); }, 5000));
    fixture.store->setSettingsSelection(SettingsItem::mac(home.id));
    ASSERT_TRUE(view.editor());
    EXPECT_EQ(child<QLineEdit>(view.editor(), "nameField")->text(), "Home office");
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(fixture.listFile().read(), theirs);
}

// A save that fails is said where the edit was made, drawn, and logged; the next save that works
// takes the line away.
TEST(SettingsListFile, aFailedSaveIsShownInTheWindowAndLogged)
{
    SettingsFixture fixture({macNamed("Studio")});
    SettingsView& view = fixture.showView();
    EXPECT_FALSE(isShown(notice(view)));
    fixture.store->addMac();

    CollectedWarnings warnings;
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &limited);
    fixture.store->saveNow();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    const QString failure = "Couldn't save your list of Macs: " + qt_error_string(EFBIG);
    ASSERT_TRUE(isShown(notice(view)));
    EXPECT_EQ(notice(view)->text(), failure);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeTextIsDrawn(view); }, 5000));
    EXPECT_TRUE(warnings.all().join('\n').contains(failure)) << warnings.all().join('\n').toStdString();

    fixture.store->saveNow();
    EXPECT_FALSE(isShown(notice(view)));
}

TEST(SettingsListFile, anUnreadableListIsNamedWithItsBackupUntilDismissed)
{
    SettingsFixture fixture;
    fixture.restartOnFile("Studio, Mini");
    SettingsView& view = fixture.showView();
    ASSERT_TRUE(isShown(notice(view)));
    EXPECT_TRUE(notice(view)->text().contains(fixture.listFile().backupPath())) << notice(view)->text().toStdString();
    EXPECT_EQ(TemporaryListFile::read(fixture.listFile().backupPath()), "Studio, Mini");
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeTextIsDrawn(view); }, 5000));

    QTest::mouseClick(child<QToolButton>(&view, "dismissListFileNotice"), Qt::LeftButton);
    EXPECT_FALSE(isShown(notice(view)));
}
