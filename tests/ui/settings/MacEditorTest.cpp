// The Mac editor inside the settings window on a real store: fields and their hints, the port rule as
// typed, the stepper, the icon picker, keyboard order, the connection test against loopback listeners,
// and the removal question.
#include "ui/settings/MacEditor.h"

#include "SettingsFixture.h"
#include "store/ProbeMac.h"
#include "support/LoopbackPorts.h"
#include "support/TestProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QToolButton>

namespace {

// The settings window showing the editor of its one Mac.
struct EditorFixture : SettingsFixture {
    explicit EditorFixture(const Mac& mac = macNamed("Studio"))
        : SettingsFixture({mac})
    {
        showView();
        store->setSettingsSelection(SettingsItem::mac(mac.id));
        editor = view->editor();
        EXPECT_NE(editor, nullptr);
    }

    Mac stored() const { return store->macs().value(0); }

    // Replaces the field's text by typing, key by key, as a user does.
    void type(const QString& field, const QString& text)
    {
        auto* edit = child<QLineEdit>(editor, field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    MacEditor* editor = nullptr;
};

} // namespace

TEST(MacEditor, showsTheRecordWithItsPlaceholders)
{
    Mac mac = macNamed("Studio", "studio.local");
    mac.user = "ada";
    mac.ssh.port = 2222;
    EditorFixture fixture(mac);
    const std::pair<const char*, std::pair<QString, QString>> fields[] = {
        {"nameField", {"Studio", "Mac mini"}},
        {"addressField", {"studio.local", "100.x.y.z or name.local"}},
        {"userField", {"ada", "macOS user name (optional)"}},
        {"portField-screen", {"", "5900"}},
        {"portField-ssh", {"2222", "22"}},
        {"portField-files", {"", "445"}},
    };
    for (const auto& [name, expected] : fields) {
        auto* field = child<QLineEdit>(fixture.editor, name);
        EXPECT_EQ(field->text(), expected.first) << name;
        EXPECT_EQ(field->placeholderText(), expected.second) << name;
    }
    auto* screenPort = child<QLineEdit>(fixture.editor, "portField-screen");
    EXPECT_EQ(screenPort->width(), 70);
    EXPECT_EQ(screenPort->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(screenPort->accessibleName(), QString::fromUtf8("Port – Screen Sharing"));
}

TEST(MacEditor, hintsAndTheTestButtonFollowTheAddressAndUserRules)
{
    const struct {
        QString address;
        QString user;
        bool addressHint;
        bool userHint;
        bool testable;
    } cases[] = {
        {"", "", false, false, false}, // empty: no hint, but nothing to test
        {"   ", "", true, false, false}, // only blanks
        {"vnc://ada@studio.local/", "", false, false, true}, // a URL whose host is fine
        {"studio.local:5900", "", true, false, false}, // a port belongs in Services
        {"studio.local", "   ", false, false, true}, // a blank user is no user
        {"studio.local", "-x", false, true, false},
        {"studio.local", QString(65, 'a'), false, true, false}, // too long: the same hint
        {"studio.local", "ada lovelace ", false, false, true},
    };
    EditorFixture fixture(macNamed("Studio"));
    for (const auto& c : cases) {
        SCOPED_TRACE((c.address + " / " + c.user).toStdString());
        fixture.type("addressField", c.address);
        fixture.type("userField", c.user);
        EXPECT_EQ(fixture.stored().address, c.address) << "stored as typed";
        EXPECT_EQ(fixture.stored().user, c.user) << "stored as typed";
        EXPECT_EQ(isShown(child(fixture.editor, "addressHint")), c.addressHint);
        EXPECT_EQ(isShown(child(fixture.editor, "userHint")), c.userHint);
        EXPECT_EQ(child(fixture.editor, "testConnectionButton")->isEnabled(), c.testable);
    }
    EXPECT_EQ(child<QLabel>(fixture.editor, "addressHint")->text(),
        "Enter only the address, like 100.64.1.2 or studio.local. Ports go in the Services section below.");
    EXPECT_EQ(child<QLabel>(fixture.editor, "userHint")->text(),
        QString::fromUtf8("The user name can't start with “-” or contain control characters."));
}

TEST(MacEditor, thePortFieldKeepsNumeralsAndReadsBackWhatWasStored)
{
    const struct {
        const char* typed;
        std::optional<qint64> port;
        const char* shown;
    } cases[] = {
        {"5 9 0 0", 5900, "5900"},
        {"59a00", 5900, "5900"},
        {"0", std::nullopt, ""},
        {"65536", std::nullopt, ""},
        {"abc", std::nullopt, ""},
        {"65535", 65535, "65535"},
        {"-22", 22, "22"},
    };
    EditorFixture fixture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        fixture.type("portField-screen", c.typed);
        EXPECT_EQ(fixture.stored().screen.port, c.port);
        EXPECT_TRUE(fixture.stored().screen.enabled);
        EXPECT_EQ(child<QLineEdit>(fixture.editor, "portField-screen")->text(), c.shown);
    }
    EXPECT_EQ(fixture.stored().ssh, ServiceConfig {}) << "only the edited service changes";
}

TEST(MacEditor, switchingAServiceOffHidesItsPortButKeepsIt)
{
    Mac mac = macNamed("Studio", "studio.local");
    mac.files.port = 1445;
    EditorFixture fixture(mac);
    auto* toggle = child<QCheckBox>(fixture.editor, "serviceToggle-files");
    auto* port = child<QLineEdit>(fixture.editor, "portField-files");
    EXPECT_EQ(toggle->text(), "Files");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(fixture.stored().files.enabled);
    EXPECT_EQ(fixture.stored().files.port, 1445);
    EXPECT_FALSE(isShown(port));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(fixture.stored().files.enabled);
    EXPECT_TRUE(isShown(port));
    EXPECT_EQ(port->text(), "1445");
}

TEST(MacEditor, theStepperRunsFrom0To4AndNamesItsValue)
{
    EditorFixture fixture;
    auto* stepper = child<QSpinBox>(fixture.editor, "pinnedScreensStepper");
    auto* label = child<QLabel>(fixture.editor, "pinnedScreensLabel");
    EXPECT_EQ(label->text(), "Fixed-screen viewer: off");
    stepper->setFocus();
    const struct {
        Qt::Key key;
        int presses;
        qint64 stored;
        const char* label;
    } steps[] = {
        {Qt::Key_Down, 1, 0, "Fixed-screen viewer: off"},
        {Qt::Key_Up, 2, 2, "Fixed-screen viewer: 2 screens"},
        {Qt::Key_Up, 5, 4, "Fixed-screen viewer: 4 screens"},
        {Qt::Key_Down, 9, 0, "Fixed-screen viewer: off"},
    };
    for (const auto& step : steps) {
        for (int i = 0; i < step.presses; ++i)
            QTest::keyClick(stepper, step.key);
        EXPECT_EQ(fixture.stored().pinnedScreens, step.stored);
        EXPECT_EQ(label->text(), step.label);
    }
}

TEST(MacEditor, theIconPickerStoresTheChosenSymbolAndShowsNoneForAnUnknownOne)
{
    Mac mac = macNamed("Studio");
    mac.symbol = "pc";
    EditorFixture fixture(mac);
    const QList<QToolButton*> segments = child(fixture.editor, "iconPicker")->findChildren<QToolButton*>();
    ASSERT_EQ(segments.size(), 7);
    for (QToolButton* segment : segments)
        EXPECT_FALSE(segment->isChecked()) << segment->objectName().toStdString();

    QTest::mouseClick(child<QToolButton>(fixture.editor, "symbol-server.rack"), Qt::LeftButton);
    EXPECT_EQ(fixture.stored().symbol, "server.rack");
    EXPECT_TRUE(child<QToolButton>(fixture.editor, "symbol-server.rack")->isChecked());
    QTest::mouseClick(child<QToolButton>(fixture.editor, "symbol-server.rack"), Qt::LeftButton);
    EXPECT_TRUE(child<QToolButton>(fixture.editor, "symbol-server.rack")->isChecked())
        << "a second click keeps it";

    // The arrow keys move the choice; the ends hold.
    QTest::keyClick(child(fixture.editor, "symbol-server.rack"), Qt::Key_Right);
    EXPECT_EQ(fixture.stored().symbol, "house");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(fixture.stored().symbol, "building.2");
}

TEST(MacEditor, aLearntWakeAddressIsShownAndCanBeCleared)
{
    Mac mac = macNamed("Studio", "studio.local");
    mac.wakeAddress = "A4:83:E7:0B:1C:FF";
    EditorFixture fixture(mac);
    auto* label = child<QLabel>(fixture.editor, "wakeAddressLabel");
    ASSERT_TRUE(isShown(label));
    EXPECT_EQ(label->text(), "A4:83:E7:0B:1C:FF");
    QTest::mouseClick(child<QPushButton>(fixture.editor, "clearWakeAddressButton"), Qt::LeftButton);
    EXPECT_EQ(fixture.stored().wakeAddress, "");
    EXPECT_FALSE(isShown(label));
    EXPECT_EQ(fixture.savedMacs().value(0).wakeAddress, "");

    EditorFixture without(macNamed("Attic", "attic.local"));
    EXPECT_FALSE(isShown(child<QLabel>(without.editor, "wakeAddressLabel")));
}

TEST(MacEditor, connectThroughSshOffersOffAutomaticAndAlwaysAndStoresTheChoice)
{
    EditorFixture fixture(macNamed("Studio", "studio.local"));
    auto* picker = child<QComboBox>(fixture.editor, "throughSshPicker");
    ASSERT_TRUE(isShown(picker));
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Off");
    EXPECT_EQ(picker->itemText(1), "Automatic");
    EXPECT_EQ(picker->itemText(2), "Always");
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->accessibleName(), "Connect through SSH");
    const std::pair<int, ScreenTunnel> choices[] = {
        {2, ScreenTunnel::always}, {1, ScreenTunnel::automatic}, {0, ScreenTunnel::off}};
    for (const auto& [index, tunnel] : choices) {
        picker->setFocus();
        // As a user picks with the keyboard: the arrow keys step through the items.
        while (picker->currentIndex() != index)
            QTest::keyClick(picker, picker->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(fixture.stored().screenThroughSsh, tunnel) << index;
    }
    fixture.store->saveNow();
    EXPECT_EQ(fixture.savedMacs().value(0).screenThroughSsh, ScreenTunnel::off);

    Mac always = macNamed("Attic", "attic.local");
    always.screenThroughSsh = ScreenTunnel::always;
    EditorFixture shown(always);
    EXPECT_EQ(child<QComboBox>(shown.editor, "throughSshPicker")->currentIndex(), 2);
}

// The viewer's per-Mac switches: off for a new Mac, each on its own member, saved, shown again.
TEST(MacEditor, theViewersSwitchesAreOffByDefaultAndStoredPerMac)
{
    const struct {
        const char* name;
        const char* text;
        bool Mac::*member;
    } switches[] = {
        {"viewOnlySwitch", "View only", &Mac::viewOnly},
        {"commandForControlSwitch", "Send Command for Control", &Mac::commandForControl},
    };
    for (const auto& each : switches) {
        SCOPED_TRACE(each.name);
        EditorFixture fixture(macNamed("Studio", "studio.local"));
        auto* box = child<QCheckBox>(fixture.editor, each.name);
        ASSERT_TRUE(isShown(box));
        EXPECT_EQ(box->text(), each.text);
        EXPECT_FALSE(box->isChecked());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_TRUE(fixture.stored().*each.member);
        EXPECT_EQ(fixture.stored().viewOnly && fixture.stored().commandForControl, false) << "only its own";
        fixture.store->saveNow();
        EXPECT_TRUE(fixture.savedMacs().value(0).*each.member);

        Mac switchedOn = macNamed("Attic", "attic.local");
        switchedOn.*each.member = true;
        EditorFixture shown(switchedOn);
        EXPECT_TRUE(child<QCheckBox>(shown.editor, each.name)->isChecked());
    }
}

TEST(MacEditor, tabMovesThroughTheFieldsInOrder)
{
    EditorFixture fixture(macNamed("Studio", "studio.local"));
    fixture.editor->focusFirstField();
    const QStringList expected {"nameField", "addressField", "userField", "symbol-desktopcomputer",
        "serviceToggle-screen", "portField-screen", "serviceToggle-ssh", "portField-ssh",
        "serviceToggle-files", "portField-files", "throughSshPicker", "pinnedScreensStepper", "viewOnlySwitch",
        "commandForControlSwitch", "testConnectionButton", "removeMacButton"};
    QStringList visited {QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // A spin box gives the focus to its inner line edit.
        visited.append(focus->objectName().isEmpty() && focus->parentWidget()
                ? focus->parentWidget()->objectName()
                : focus->objectName());
    }
    EXPECT_EQ(visited, expected);
}

TEST(MacEditor, escapeDismissesTheRemovalQuestionAndKeepsTheMac)
{
    EditorFixture fixture;
    QTest::mouseClick(child<QPushButton>(fixture.editor, "removeMacButton"), Qt::LeftButton);
    auto* box = child<QMessageBox>(fixture.editor, "removeConfirmation");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Remove this Mac?");
    EXPECT_EQ(box->informativeText(), "Only the shortcut is removed. Nothing changes on the Mac itself.");
    EXPECT_EQ(child<QPushButton>(box, "confirmRemoveButton")->text(), "Remove");
    EXPECT_EQ(box->buttonRole(child<QPushButton>(box, "confirmRemoveButton")), QMessageBox::DestructiveRole);
    EXPECT_TRUE(fixture.editor->isConfirmingDelete());
    // Wide enough for the window manager to show the whole title beside its buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QFont bold = box->font();
    bold.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 160) << box->width();

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.editor->isConfirmingDelete(); }, 2000));
    EXPECT_EQ(fixture.store->macs().size(), 1);
    EXPECT_EQ(fixture.view->editor(), fixture.editor);
}

namespace {

// The state a result row tells screen readers, or nothing when the row is not shown.
std::optional<QString> resultRow(MacEditor* editor, const char* service)
{
    QWidget* row = child(editor, QStringLiteral("testResult-") + service);
    return isShown(row) ? std::optional(row->accessibleDescription()) : std::nullopt;
}

// The spinner beside the button shows while a test runs; the button itself stays enabled.
bool testRunning(const QPushButton* button)
{
    return isShown(button->parentWidget()->findChild<QWidget*>("testSpinner"));
}

QString answeredOn(quint16 port)
{
    return QStringLiteral("Answered on port %1").arg(port);
}

// Probes the record once more and waits for that answer. Probes share one loop that answers them in the
// order their handshakes end, and answers reach the main thread in order: by then every probe of the
// same ports started earlier has delivered its answer too.
bool earlierProbesAnswered(const Mac& mac)
{
    QObject context;
    bool answered = false;
    probeMac(mac, &context, [&](Availability) { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, 10000);
}

} // namespace

// One service answers (a loopback listener), one does not (a loopback port nobody listens on).
TEST(MacEditor, testConnectionMarksEachEnabledServiceAndLeavesTheStoresAvailabilityAlone)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    Mac mac = macNamed("Loop"); // not set up yet, so the store's own poll leaves it alone
    mac.screen.port = listener.serverPort();
    RefusingPort refusing;
    mac.ssh.port = refusing.port();
    mac.files.enabled = false;
    EditorFixture fixture(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.store->isRefreshing(); }, 5000));
    fixture.type("addressField", "127.0.0.1");
    // The address edit has the store probe the Mac again; let that answer first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.store->availability().contains(mac.id); }, 10000));
    const AvailabilityMap before = fixture.store->availability();
    QSignalSpy availabilityWrites(fixture.store.get(), &MacStore::availabilityChanged);

    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(testRunning(button));
    EXPECT_EQ(button->accessibleDescription(), "Testing…");
    fixture.type("nameField", "Loop back"); // editing goes on during the test
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));

    EXPECT_FALSE(isShown(child(fixture.editor, "testSpinner")));
    EXPECT_EQ(resultRow(fixture.editor, "screen"), answeredOn(listener.serverPort()));
    const QString refused = QStringLiteral("Refused on port %1").arg(refusing.port());
    EXPECT_EQ(resultRow(fixture.editor, "ssh"), refused);
    EXPECT_EQ(child<QLabel>(fixture.editor, "testOutcome-ssh")->text(), refused);
    EXPECT_EQ(child(fixture.editor, "testResult-ssh")->toolTip(),
        "Loop back refused Remote Login: is it switched on in the Mac's Sharing settings?");
    EXPECT_EQ(child(fixture.editor, "testResult-screen")->toolTip(), "");
    EXPECT_EQ(resultRow(fixture.editor, "files"), std::nullopt) << "not enabled, not listed";
    EXPECT_EQ(fixture.store->availability(), before);
    EXPECT_EQ(availabilityWrites.count(), 0);

    // Editing the name keeps the result; switching a service on makes it stale.
    EXPECT_EQ(resultRow(fixture.editor, "screen"), answeredOn(listener.serverPort())) << "the result stays while editing";
    QTest::mouseClick(child<QCheckBox>(fixture.editor, "serviceToggle-files"), Qt::LeftButton);
    for (const char* service : {"screen", "ssh", "files"})
        EXPECT_EQ(resultRow(fixture.editor, service), std::nullopt) << service;
}

// A port changed to one where nothing listens: the ✓ goes at once, and the answer of a test that was
// running for the old port never shows.
TEST(MacEditor, anEditThatChangesWhatIsProbedClearsTheTestAndDropsALateAnswer)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    Mac mac = macNamed("Loop", "127.0.0.1");
    mac.screen.port = listener.serverPort();
    mac.ssh.enabled = mac.files.enabled = false;
    EditorFixture fixture(mac);
    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));
    EXPECT_EQ(resultRow(fixture.editor, "screen"), answeredOn(listener.serverPort()));

    const QString silentPort = QString::number(freeLoopbackPort());
    fixture.type("portField-screen", silentPort);
    EXPECT_EQ(resultRow(fixture.editor, "screen"), std::nullopt);

    // Back on the listening port, a test, and at once (before its answer is delivered) the silent port
    // again: the answer, for the older record, must not show.
    fixture.type("portField-screen", QString::number(listener.serverPort()));
    QTest::mouseClick(button, Qt::LeftButton);
    fixture.type("portField-screen", silentPort);
    EXPECT_FALSE(testRunning(button)) << "the test of the older record is forgotten";
    ASSERT_TRUE(earlierProbesAnswered(mac)); // the stale probe's answer has come
    EXPECT_FALSE(QTest::qWaitFor([&] { return resultRow(fixture.editor, "screen").has_value(); }, 1000));

    fixture.type("portField-screen", QString::number(listener.serverPort()));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));
    EXPECT_EQ(resultRow(fixture.editor, "screen"), answeredOn(listener.serverPort()));
}

// Pressed by keyboard in a window of its default size, where the results land below the fold: the
// keyboard stays on the button during and after the test, and the pane scrolls the results into view.
TEST(MacEditor, testConnectionKeepsTheFocusAndScrollsItsResultsIntoView)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    Mac mac = macNamed("Loop", "127.0.0.1");
    mac.screen.port = listener.serverPort();
    mac.ssh.port = freeLoopbackPort();
    mac.files.port = freeLoopbackPort();
    EditorFixture fixture(mac);
    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    button->setFocus(Qt::TabFocusReason); // as Tab reaches it: the pane scrolls to show it
    QApplication::processEvents();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(testRunning(button));
    EXPECT_TRUE(button->hasFocus()) << "focus went to " << qPrintable(QApplication::focusWidget()->objectName());
    QTest::keyClick(button, Qt::Key_Space); // a second press while it runs starts nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));
    EXPECT_TRUE(button->hasFocus()) << "focus went to " << qPrintable(QApplication::focusWidget()->objectName());

    const QWidget* viewport = fixture.editor->viewport();
    for (const char* service : {"screen", "ssh", "files"}) {
        const QWidget* row = child(fixture.editor, QStringLiteral("testResult-") + service);
        ASSERT_TRUE(isShown(row)) << service;
        const QRect shown(row->mapTo(viewport, QPoint(0, 0)), row->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << service << ": top " << shown.top() << ", bottom "
                                                      << shown.bottom() << " of " << viewport->height();
    }
    EXPECT_TRUE(viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size())));
}

TEST(MacEditor, testingAMacWithNoEnabledServiceEndsAtOnceWithNoRows)
{
    Mac mac = macNamed("Quiet", "127.0.0.1");
    for (Service service : allServices)
        mac.config(service).enabled = false;
    EditorFixture fixture(mac);
    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 2000));
    for (const char* service : {"screen", "ssh", "files"})
        EXPECT_EQ(resultRow(fixture.editor, service), std::nullopt) << service;
}

TEST(MacEditor, aNewEditorForTheSameMacStartsWithoutTheOldResult)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    Mac mac = macNamed("Loop", "127.0.0.1");
    mac.screen.port = listener.serverPort();
    EditorFixture fixture(mac);
    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));
    EXPECT_TRUE(resultRow(fixture.editor, "screen").has_value());

    fixture.store->setSettingsSelection(SettingsItem::general());
    fixture.store->setSettingsSelection(SettingsItem::mac(mac.id));
    EXPECT_EQ(resultRow(fixture.view->editor(), "screen"), std::nullopt);
}

// The answer of a test whose editor has gone (another pane was chosen meanwhile) is dropped: it shows
// in no editor, and the next editor for the same Mac shows only the answer of its own test.
TEST(MacEditor, aTestOutlivedByItsEditorIsDropped)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    Mac mac = macNamed("Loop", "127.0.0.1");
    mac.screen.port = listener.serverPort();
    mac.ssh.port = freeLoopbackPort();
    EditorFixture fixture(mac);
    QPointer<MacEditor> editor = fixture.editor;
    QTest::mouseClick(child<QPushButton>(editor, "testConnectionButton"), Qt::LeftButton);
    fixture.store->setSettingsSelection(SettingsItem::general());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 2000));
    ASSERT_TRUE(earlierProbesAnswered(mac)); // the old test's answer has come

    fixture.store->setSettingsSelection(SettingsItem::mac(mac.id));
    MacEditor* next = fixture.view->editor();
    ASSERT_NE(next, nullptr);
    auto* button = child<QPushButton>(next, "testConnectionButton");
    EXPECT_EQ(resultRow(next, "screen"), std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testRunning(button); }, 10000));
    EXPECT_EQ(resultRow(next, "screen"), answeredOn(listener.serverPort()));
    EXPECT_EQ(resultRow(next, "ssh"), QStringLiteral("Refused on port %1").arg(*mac.ssh.port));
    EXPECT_EQ(fixture.view->editor(), next);
}

TEST(MacEditor, testConnectionShowsAScreenReachedThroughSshByItsSshPort)
{
    QTcpServer ssh;
    ASSERT_TRUE(ssh.listen(QHostAddress::LocalHost));
    RefusingPort refusing;
    Mac mac = macNamed("Loop", "127.0.0.1");
    mac.screen.port = refusing.port();
    mac.ssh.port = ssh.serverPort();
    mac.files.enabled = false;
    mac.screenThroughSsh = ScreenTunnel::automatic;
    EditorFixture fixture(mac);
    auto* button = child<QPushButton>(fixture.editor, "testConnectionButton");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultRow(fixture.editor, "screen").has_value(); }, 10000));
    EXPECT_EQ(resultRow(fixture.editor, "screen"), QStringLiteral("Through SSH on port %1").arg(ssh.serverPort()));
    EXPECT_EQ(resultRow(fixture.editor, "ssh"), answeredOn(ssh.serverPort()));
}
