// The General pane: the login-item switch over fake and real login items, its message, the way to the
// guide and the version.
#include "ui/settings/GeneralView.h"

#include "SettingsFixture.h"
#include "ui/common/TextStyle.h"
#include "platform/XdgAutostartLoginItems.h"
#include "ui/settings/GuideView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using Status = LoginItems::Status;

// Tests the General pane by clicking in a shown SettingsView and reading back the switch, the
// message and the labels. SettingsFixture supplies the store, the view and fake login items whose
// answers a test sets before the click; one test passes in the real autostart implementation
// instead. The pane asks the login items for their status after a click and when it is drawn
// again, so the switch shows the system's state and not the click. The helpers look their widgets
// up again at each call.
QCheckBox* toggle(SettingsView& view)
{
    return child<QCheckBox>(&view, "openAtLoginToggle");
}
QLabel* message(SettingsView& view)
{
    return child<QLabel>(&view, "loginItemMessage");
}

// A click makes the checkbox toggle itself, so wherever a test finds it unchecked after switching
// on, the pane has set it back.
void flip(SettingsView& view)
{
    QTest::mouseClick(toggle(view), Qt::LeftButton);
}

} // namespace

TEST(GeneralPane, switchingOnWhereTheSystemAgreesShowsOnWithoutAMessage)
{
    SettingsFixture fixture;
    SettingsView& view = fixture.showView();
    EXPECT_EQ(toggle(view)->text(), "Open Tidewell at login");
    EXPECT_FALSE(toggle(view)->isChecked());
    EXPECT_FALSE(isShown(message(view)));

    flip(view);
    EXPECT_EQ(fixture.loginItems.registerCalls, 1);
    EXPECT_TRUE(toggle(view)->isChecked());
    EXPECT_FALSE(isShown(message(view)));
    flip(view);
    EXPECT_EQ(fixture.loginItems.unregisterCalls, 1);
    EXPECT_FALSE(toggle(view)->isChecked());
}

TEST(GeneralPane, anApprovalRequestShowsTheMessageAndTheSwitchStaysOff)
{
    SettingsFixture fixture;
    // The fake accepts the registration but then reports that approval is still missing.
    fixture.loginItems.statusAfterRegister = Status::requiresApproval;
    SettingsView& view = fixture.showView();
    flip(view);
    EXPECT_FALSE(toggle(view)->isChecked()) << "not enabled until the user approves";
    ASSERT_TRUE(isShown(message(view)));
    EXPECT_EQ(message(view)->text(),
        QString::fromUtf8("Approve Tidewell in your desktop's settings for startup applications."));
    EXPECT_EQ(message(view)->palette().color(QPalette::WindowText), namedColor(NamedColor::orange));
    // A request for approval also opens the desktop's settings page, once.
    EXPECT_EQ(fixture.loginItems.settingsPagesOpened, 1);

    // The next use of the switch starts without the old message.
    fixture.loginItems.statusAfterRegister = Status::enabled;
    // The switch was set back to off, so this click registers again and does not unregister.
    flip(view);
    EXPECT_TRUE(toggle(view)->isChecked());
    EXPECT_FALSE(isShown(message(view)));
}

TEST(GeneralPane, aRefusalShowsTheSystemsWordsAndTheUnchangedState)
{
    SettingsFixture fixture;
    // The error text is to reach the label unchanged.
    fixture.loginItems.registerError = "Permission denied";
    SettingsView& view = fixture.showView();
    flip(view);
    EXPECT_FALSE(toggle(view)->isChecked());
    EXPECT_EQ(message(view)->text(), "Permission denied");
    EXPECT_TRUE(isShown(message(view)));
}

TEST(GeneralPane, aRegistrationChangedElsewhereShowsTheNextTimeThePaneIsDrawn)
{
    SettingsFixture fixture;
    SettingsView& view = fixture.showView();
    // Changed inside the fake with no call to the pane, so nothing tells the pane about it. Going
    // to the guide and back makes it read the status again.
    fixture.loginItems.currentStatus = Status::enabled;
    fixture.store->setSettingsSelection(SettingsItem::guide());
    fixture.store->setSettingsSelection(SettingsItem::general());
    EXPECT_TRUE(toggle(view)->isChecked());
}

TEST(GeneralPane, theSwitchDrivesARealAutostartEntry)
{
    QTemporaryDir config;
    // The environment belongs to the whole process, so both values are kept and put back after the
    // block.
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Points to a folder that is never created, so that autostart entries installed on this
    // computer cannot affect the status.
    qputenv("XDG_CONFIG_DIRS", config.filePath("none").toUtf8());
    // The file that stands for the registration: it exists while the switch is on.
    const QString entry = config.filePath("autostart/com.cobaltreed.Tidewell.desktop");
    {
        // Declared before the fixture, which holds a pointer to it, so it is destroyed after the
        // fixture. Both are gone before the environment is restored.
        XdgAutostartLoginItems items(QCoreApplication::applicationFilePath());
        SettingsFixture fixture({}, &items);
        SettingsView& view = fixture.showView();

        flip(view);
        EXPECT_TRUE(QFile::exists(entry));
        EXPECT_TRUE(toggle(view)->isChecked());
        EXPECT_FALSE(isShown(message(view)));

        flip(view);
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_FALSE(toggle(view)->isChecked());

        // Registered, then removed behind the pane's back: switching off is refused with a reason,
        // and the switch shows what the system now says.
        flip(view);
        // After this the switch is still on while the entry is gone, so the next click asks to
        // remove something that does not exist.
        ASSERT_TRUE(QFile::remove(entry));
        flip(view);
        EXPECT_TRUE(isShown(message(view)));
        EXPECT_FALSE(message(view)->text().isEmpty());
        EXPECT_FALSE(toggle(view)->isChecked());
    }
    qputenv("XDG_CONFIG_HOME", savedHome);
    qputenv("XDG_CONFIG_DIRS", savedDirs);
}

TEST(GeneralPane, openTheSetupGuideSelectsTheGuide)
{
    SettingsFixture fixture;
    SettingsView& view = fixture.showView();
    QTest::mouseClick(child<QPushButton>(&view, "openGuideButton"), Qt::LeftButton);
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::guide());
    EXPECT_TRUE(qobject_cast<GuideView*>(view.currentPane()));
    // The sidebar has to follow the change of pane, or it would still mark General.
    const QModelIndexList selected
        = child<QListView>(&view, "sidebarList")->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), "Setup guide");
}

TEST(GeneralPane, theVersionIsTheApplicationsOr10)
{
    // The version is global to the application; it is kept here and restored at the end.
    const QString saved = QCoreApplication::applicationVersion();
    for (const auto& [set, shown] : {std::pair<QString, QString> {"", "1.0"}, {"2.3.1", "2.3.1"}}) {
        QCoreApplication::setApplicationVersion(set);
        // A new fixture for each case, so the pane is built after the version was set.
        SettingsFixture fixture;
        SettingsView& view = fixture.showView();
        EXPECT_EQ(child<QLabel>(&view, "versionValue")->text(), shown);
    }
    QCoreApplication::setApplicationVersion(saved);
}
