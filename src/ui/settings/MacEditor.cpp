/*
 * Edits one Mac through a binding, without keeping a record of its own. A change in a field runs
 * edit(), which reads the record, alters one part, writes it back and calls refresh(); refresh()
 * then sets the widgets from the binding. Because refresh() also runs in the middle of typing, it
 * must neither disturb the field in use nor set off another edit. That is why the code connects to
 * signals for user actions where there are some, and blocks signals where there are none. Removal
 * takes a separate path, through a confirmation box to m_onDelete.
 */
#include "ui/settings/MacEditor.h"

#include "model/AddressRules.h"
#include "model/ListFile.h"
#include "ui/settings/ConnectionTestSection.h"
#include "ui/settings/FormSection.h"
#include "ui/settings/ScrollingPane.h"
#include "ui/settings/ServiceRow.h"
#include "ui/settings/StyledLabel.h"
#include "ui/settings/SymbolPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The local name shown in the address hint as an example of a bare host.
constexpr auto exampleLocalHost = "studio.local";

// refresh() runs after each typed character. Calling setText() with the same text would still move
// the cursor to the end and drop the undo history, so typing in the middle of a word would jump.
void setTextIfDifferent(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

QLineEdit* makeField(const QString& objectName, const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setMaxLength(int(maxListTextLength)); // what reading the list keeps
    return field;
}

} // namespace

// Each build function appends its section to the form's layout, so the order of the calls is the
// order on screen. refresh() has to come last, because it touches widgets from nearly all the
// sections and would meet unset pointers earlier.
MacEditor::MacEditor(MacBinding mac, std::function<void()> onDelete, QWidget* parent)
    : QScrollArea(parent)
    , m_mac(std::move(mac))
    , m_onDelete(std::move(onDelete))
{
    setObjectName("macEditor");
    makeScrollingPane(this);

    QVBoxLayout* layout = makeSectionColumn();
    QWidget* form = layout->parentWidget();
    buildMacSection(form);
    buildServicesSection(form);
    buildScreenSharingSection(form);
    buildViewerSection(form);
    m_test = new ConnectionTestSection(form);
    layout->addWidget(m_test);
    connect(m_test, &ConnectionTestSection::resultShown, this, [this, form] {
        form->layout()->activate(); // the rows just shown have their places only after this
        ensureWidgetVisible(m_test, 0, 0);
    });
    buildRemoveSection(form);
    layout->addStretch();
    setWidget(form);
    refresh();
}

void MacEditor::buildMacSection(QWidget* form)
{
    auto* section = new FormSection(tr("Mac"), form);
    form->layout()->addWidget(section);

    m_name = makeField("nameField", tr("Mac mini"));
    section->addRow(tr("Name"), m_name);
    // textEdited() reports typing but not setText(), so filling the field in refresh() does not
    // come back here as an edit. The address and user fields rely on the same rule.
    connect(m_name, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit([&](Mac& m) { m.name = text; }); });

    m_address = makeField("addressField", tr("100.x.y.z or name.local"));
    m_addressHint = new StyledLabel(
        tr("Enter only the address, like 100.64.1.2 or %1. Ports go in the Services section below.")
            .arg(QLatin1String(exampleLocalHost)),
        TextStyle::caption, StyledLabel::Tone::red);
    m_addressHint->setObjectName("addressHint");
    m_addressHint->setWordWrap(true);
    // The hint sits under the field in the same row. It is built once with its full text, and
    // refresh() only shows or hides it.
    section->addRow(tr("Address"), m_address)->addHint(m_addressHint);
    connect(m_address, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit([&](Mac& m) { m.address = text; }); });

    m_user = makeField("userField", tr("macOS user name (optional)"));
    m_userHint = new StyledLabel(tr("The user name can't start with “-” or contain control characters."),
        TextStyle::caption, StyledLabel::Tone::red);
    m_userHint->setObjectName("userHint");
    m_userHint->setWordWrap(true);
    section->addRow(tr("User"), m_user)->addHint(m_userHint);
    connect(m_user, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit([&](Mac& m) { m.user = text; }); });

    m_picker = new SymbolPicker;
    m_picker->setObjectName("iconPicker");
    section->addRow(tr("Icon"), m_picker);
    connect(m_picker, &SymbolPicker::picked, this,
        [this](const QString& symbol) { edit([&](Mac& m) { m.symbol = symbol; }); });

    // Learnt by the program on the local network, so only shown and cleared, never typed.
    auto* wake = new QWidget;
    auto* wakeLayout = new QHBoxLayout(wake);
    wakeLayout->setContentsMargins(0, 0, 0, 0);
    m_wakeAddress = new QLabel;
    m_wakeAddress->setObjectName("wakeAddressLabel");
    m_wakeAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* clear = new QPushButton(tr("Clear"));
    clear->setObjectName("clearWakeAddressButton");
    clear->setAccessibleName(tr("Clear the wake address"));
    wakeLayout->addWidget(m_wakeAddress);
    wakeLayout->addStretch();
    wakeLayout->addWidget(clear);
    // The whole row is kept, not just the value, so that refresh() can hide the label and the
    // Clear button together with an empty address.
    m_wakeRow = section->addRow(tr("Wake address"), wake);
    m_wakeRow->setToolTip(tr("Learnt while this Mac answered on the local network; “Wake” sends it a "
                             "wake-up packet when it sleeps."));
    // The edit ends in refresh(), which finds the address empty and hides the row, including the
    // button just pressed.
    connect(clear, &QPushButton::clicked, this, [this] { edit([](Mac& m) { m.wakeAddress.clear(); }); });
}

void MacEditor::buildServicesSection(QWidget* form)
{
    auto* section = new FormSection(tr("Services"), form);
    form->layout()->addWidget(section);
    // Rows are appended in the order of allServices, and refresh() pairs row i with
    // allServices[i]. Skipping a service or adding another row to m_serviceRows would put settings
    // in the wrong row.
    for (Service service : allServices) {
        auto* row = new ServiceRow(service);
        section->addRow(row);
        m_serviceRows.append(row);
        // The service is captured by value, because the loop variable is gone by the time the row
        // sends its signal.
        connect(row, &ServiceRow::enabledToggled, this,
            [this, service](bool on) { edit([&](Mac& m) { m.config(service).enabled = on; }); });
        connect(row, &ServiceRow::portEdited, this, [this, service](std::optional<qint64> port) {
            edit([&](Mac& m) { m.config(service).port = port; });
        });
    }
    section->setFooter(tr("On that Mac, turn on Screen Sharing, Remote Login and File Sharing in System "
                          "Settings → General → Sharing."));
}

void MacEditor::buildScreenSharingSection(QWidget* form)
{
    auto* section = new FormSection(tr("Screen Sharing"), form);
    form->layout()->addWidget(section);
    m_throughSsh = new QComboBox;
    m_throughSsh->setObjectName("throughSshPicker");
    // The position of an entry is its stored value: edit() casts the index to ScreenTunnel and
    // refresh() casts it back. Choosing "Automatic" stores ScreenTunnel(1), so entries must keep
    // the order of the enum's values.
    m_throughSsh->addItem(tr("Off"));
    m_throughSsh->addItem(tr("Automatic"));
    m_throughSsh->addItem(tr("Always"));
    m_throughSsh->setItemData(1, tr("When the screen port does not answer but SSH does"), Qt::ToolTipRole);
    m_throughSsh->setAccessibleName(tr("Connect through SSH"));
    section->addRow(tr("Connect through SSH"), m_throughSsh);
    section->setFooter(tr("The viewer then reaches the screen through ssh, with your keys and ssh settings, "
                          "and never asks for a password. Automatic does so when the screen port does not "
                          "answer but SSH does."));
    // activated() reports a choice by the user and not setCurrentIndex(), so refresh() can set
    // this box without a signal blocker.
    connect(m_throughSsh, &QComboBox::activated, this,
        [this](int index) { edit([&](Mac& m) { m.screenThroughSsh = ScreenTunnel(index); }); });
}

void MacEditor::buildViewerSection(QWidget* form)
{
    auto* section = new FormSection(tr("Fixed-screen viewer"), form);
    form->layout()->addWidget(section);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pinnedLabel = new QLabel;
    m_pinnedLabel->setObjectName("pinnedScreensLabel");
    m_pinnedStepper = new QSpinBox;
    m_pinnedStepper->setObjectName("pinnedScreensStepper");
    // The same limits appear in refresh(), which clamps the stored number to 0 to 4 before showing
    // it; change both together.
    m_pinnedStepper->setRange(0, 4);
    m_pinnedStepper->setSingleStep(1);
    m_pinnedLabel->setBuddy(m_pinnedStepper);
    layout->addWidget(m_pinnedLabel);
    layout->addStretch();
    layout->addWidget(m_pinnedStepper);
    section->addRow(row);
    m_viewOnly = new QCheckBox(tr("View only"));
    m_viewOnly->setObjectName("viewOnlySwitch");
    m_viewOnly->setToolTip(tr("The viewer shows the screen but sends no keys, clicks or pointer moves."));
    section->addLeadingRow(m_viewOnly);
    m_commandForControl = new QCheckBox(tr("Send Command for Control"));
    m_commandForControl->setObjectName("commandForControlSwitch");
    m_commandForControl->setToolTip(
        tr("Control+C becomes Command+C on the Mac, as a Linux keyboard's habits expect; the Super key then "
           "sends Control."));
    section->addLeadingRow(m_commandForControl);
    section->setFooter(tr("Adds “Screen 1”, “Screen 2”… buttons that open one monitor of this Mac and never "
                          "switch to another one, even if that monitor briefly disconnects."));
    // toggled(), like valueChanged() below, also fires when the program sets the value. These
    // three widgets therefore depend on the blockers in refresh() to keep it from starting new
    // edits.
    connect(m_viewOnly, &QCheckBox::toggled, this, [this](bool on) { edit([&](Mac& m) { m.viewOnly = on; }); });
    connect(m_commandForControl, &QCheckBox::toggled, this,
        [this](bool on) { edit([&](Mac& m) { m.commandForControl = on; }); });
    connect(m_pinnedStepper, &QSpinBox::valueChanged, this,
        [this](int value) { edit([&](Mac& m) { m.pinnedScreens = value; }); });
}

void MacEditor::buildRemoveSection(QWidget* form)
{
    auto* section = new FormSection({}, form);
    form->layout()->addWidget(section);
    auto* remove = new QPushButton(tr("Remove this Mac"));
    remove->setObjectName("removeMacButton");
    QPalette palette; // only the text is red; the button itself follows the theme
    palette.setColor(QPalette::ButtonText, namedColor(NamedColor::red));
    remove->setPalette(palette);
    section->addLeadingRow(remove);
    connect(remove, &QPushButton::clicked, this, &MacEditor::confirmDelete);
}

// Only a count of exactly 0 reads as off. Otherwise %n is replaced by the number, so 3 gives
// "Fixed-screen viewer: 3 screens", and a loaded translation can choose its plural form by it.
QString MacEditor::pinnedScreensLabel(qint64 count)
{
    if (count == 0)
        return tr("Fixed-screen viewer: off");
    return tr("Fixed-screen viewer: %n screens", nullptr, int(count));
}

// Starts from a fresh copy of the record each time, so a change to one field keeps what earlier
// edits wrote to the others. The change function alters only this local copy; nothing reaches the
// binding until set() gets the whole record. The refresh afterwards reads the binding again, so
// the widgets show what it now holds rather than what was typed.
void MacEditor::edit(const std::function<void(Mac&)>& change)
{
    Mac mac = m_mac.get();
    change(mac);
    m_mac.set(mac);
    refresh();
}

// Sets the widgets from one copy of the record, so they agree with each other. It may run at any
// time after construction, and it must not write to the binding, since edit() calls it after each
// write.
void MacEditor::refresh()
{
    const Mac mac = m_mac.get();
    setTextIfDifferent(m_name, mac.name);
    setTextIfDifferent(m_address, mac.address);
    setTextIfDifferent(m_user, mac.user);
    // An empty address shows no hint, so a Mac that has not been filled in yet is not marked as
    // wrong. Otherwise hostName() takes the host out of the text first and only that part is
    // judged. For the user name, the verdict on an empty text is left to isValidUser().
    m_addressHint->setVisible(!mac.address.isEmpty() && !isValidHost(hostName(mac.address)));
    m_userHint->setVisible(!isValidUser(mac.user));
    m_picker->setSymbol(mac.symbol);
    m_wakeAddress->setText(mac.wakeAddress);
    m_wakeRow->setVisible(!mac.wakeAddress.isEmpty());
    for (qsizetype i = 0; i < m_serviceRows.size(); ++i)
        m_serviceRows[i]->setConfig(mac.config(allServices[i]));
    m_throughSsh->setCurrentIndex(int(mac.screenThroughSsh));
    {
        // Without the blockers a changed check mark would emit toggled(), and that would call
        // edit() and then refresh() again from inside this one. Both blockers last to the end of
        // this scope.
        const QSignalBlocker blocker(m_viewOnly);
        m_viewOnly->setChecked(mac.viewOnly);
        const QSignalBlocker otherBlocker(m_commandForControl);
        m_commandForControl->setChecked(mac.commandForControl);
    }
    {
        const QSignalBlocker blocker(m_pinnedStepper);
        // Clamped while still 64 bits wide, so a huge number cannot wrap in the cast to int: 7
        // shows as 4 and -1 as 0. With signals blocked the clamped number is not written back, and
        // the record keeps its own until the user moves the stepper.
        m_pinnedStepper->setValue(int(qBound(qint64(0), mac.pinnedScreens, qint64(4))));
    }
    m_pinnedLabel->setText(pinnedScreensLabel(mac.pinnedScreens));
    m_pinnedStepper->setAccessibleName(m_pinnedLabel->text());
    m_test->setRecord(mac);
}

void MacEditor::focusFirstField()
{
    m_name->setFocus(Qt::OtherFocusReason);
}

namespace {

// A message box is as narrow as its text allows, and the window manager cuts the title of a narrow
// one ("Remo…Mac?"). It is made wide enough for the title in bold beside the frame's buttons, and
// never narrower than a comfortable line. QMessageBox sizes itself; a spacer in its grid is what it
// honours.
void keepTitleReadable(QMessageBox& box)
{
    // The larger of two widths wins. With a bold title 140 pixels wide and an average character of
    // 8, the title asks for 140 + 160 = 300 and the line of 50 characters for 400, so the box gets
    // 400.
    constexpr int frameRoom = 160; // the frame's buttons (close, maximise, minimise) and the title's margins
    QFont bold = box.font();
    bold.setBold(true);
    const int width = std::max(QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + frameRoom,
        box.fontMetrics().averageCharWidth() * 50);
    // The spacer has no height and spans all columns in a new last row, so it widens the box
    // without moving anything. If the layout is not a grid, the box keeps its own size.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
            grid->columnCount());
}

} // namespace

// Asks before removing and returns at once: open() does not wait, and the answer comes later
// through buttonClicked(). A further request while m_confirmation is still set is ignored, so
// boxes do not pile up.
void MacEditor::confirmDelete()
{
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(
        QMessageBox::Warning, tr("Remove this Mac?"), tr("Remove this Mac?"), QMessageBox::Cancel, this);
    box->setObjectName("removeConfirmation");
    box->setInformativeText(tr("Only the shortcut is removed. Nothing changes on the Mac itself."));
    // Called after the window title is set, because the width is measured from it.
    keepTitleReadable(*box);
    QPushButton* remove = box->addButton(tr("Remove"), QMessageBox::DestructiveRole);
    remove->setObjectName("confirmRemoveButton");
    // Enter must not remove by accident; Escape cancels.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::WindowModal);
    // Each request creates a new box, so this one deletes itself on closing instead of staying
    // with the editor as a hidden child.
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
        // The button is recognised by its pointer, as it was added with a text and a role and is
        // no standard button. Cancel also arrives here and changes nothing. The test of m_onDelete
        // matters because calling an empty std::function throws.
        if (clicked == remove && m_onDelete)
            m_onDelete();
    });
    m_confirmation = box;
    box->open();
}
