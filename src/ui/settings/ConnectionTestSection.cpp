/*
 * Lets the user probe the Mac being edited and shows one result row per enabled service. The rows
 * are created once, and refresh() derives everything visible from the record, m_testing and
 * m_result, so each change to these is followed by a call to it. setRecord supplies the record,
 * startTest probes a copy of it, and the callback stores the answer. m_testedVersion ties an
 * answer to the record it was asked for.
 */
#include "ui/settings/ConnectionTestSection.h"

#include "model/AddressRules.h"
#include "ui/common/Spinner.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"
#include "store/ProbeMac.h"
#include "store/UnansweredText.h"
#include "ui/settings/TintedIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ConnectionTestSection::ConnectionTestSection(QWidget* parent)
    : FormSection({}, parent)
    , m_button(new QPushButton(tr("Test connection")))
    , m_spinner(new Spinner)
{
    m_button->setObjectName("testConnectionButton");
    m_spinner->setObjectName("testSpinner");
    m_spinner->setAccessibleName(tr("Testing…"));
    auto* testRow = new QWidget;
    auto* layout = new QHBoxLayout(testRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    layout->addStretch();
    addRow(testRow);
    connect(m_button, &QPushButton::clicked, this, &ConnectionTestSection::startTest);

    for (Service service : allServices) {
        auto* content = new QWidget;
        content->setObjectName("testResult-" + serviceString(service));
        auto* rowLayout = new QHBoxLayout(content);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* mark = new QLabel;
        rowLayout->addWidget(mark);
        rowLayout->addWidget(new QLabel(serviceShortLabel(service)));
        auto* outcome = new QLabel;
        outcome->setObjectName("testOutcome-" + serviceString(service));
        outcome->setFont(textStyleFont(TextStyle::caption));
        rowLayout->addWidget(outcome, 1);
        // Keeps the card row that addRow returns as well as the content, because hiding only the
        // content would leave the row's padding behind.
        m_resultRows.insert(service, {addRow(content), content, mark, outcome});
    }
    refresh();
}

void ConnectionTestSection::setRecord(const Mac& mac)
{
    // An edit that sameProbeTarget disregards keeps the result and any running test, but the
    // record is still replaced below.
    if (!sameProbeTarget(m_record, mac)) {
        // What was tested is no longer what is edited: forget it, and any answer still on its way.
        ++m_testedVersion;
        m_result.reset();
        m_testing = false;
    }
    m_record = mac;
    refresh();
}

void ConnectionTestSection::startTest()
{
    if (m_testing)
        return;
    m_testing = true;
    m_result.reset();
    refresh();
    const Mac copy = m_record;
    // The version is captured by value. If a test starts at version 3 and an edit raises it to 4,
    // the answer no longer matches and is dropped.
    probeMac(copy, this, [this, version = m_testedVersion](Availability availability) {
        // Must return before touching m_testing, which may by now belong to a newer test.
        if (version != m_testedVersion)
            return;
        // Starts from the failures and then adds the open services; insert replaces, so a service
        // found in both counts as answered.
        QHash<Service, ProbeResult> result = availability.failures;
        for (Service service : availability.open)
            result.insert(service, {ProbeResult::Outcome::answered});
        m_result = result;
        m_screenThroughSsh = availability.screenThroughSsh;
        m_testing = false;
        refresh();
        // Emitted after refresh(), when the rows are already shown and a listener can scroll to
        // them.
        emit resultShown();
    });
}

void ConnectionTestSection::refresh()
{
    // Depends only on the record, not on m_testing, so the button stays enabled during a test and
    // startTest has to turn the press away.
    m_button->setEnabled(isSetUp(m_record));
    m_button->setAccessibleDescription(m_testing ? m_spinner->accessibleName() : QString());
    m_spinner->setVisible(m_testing);

    // Rows follow the record's services as they are now, so a service switched on after the test shows
    // a cross until the next test.
    const QList<Service> shown = m_result ? m_record.enabledServices() : QList<Service>();
    for (Service service : allServices) {
        const ResultRow& row = m_resultRows[service];
        // Without a result the list is empty, which hides all the result rows, also while a new
        // test runs.
        row.row->setVisible(shown.contains(service));
        if (!m_result)
            continue;
        // A service missing from the result gives a default-constructed ProbeResult here.
        const ProbeResult probed = m_result->value(service);
        const bool answered = probed.answered();
        // The icon is as tall as a line of the label's font, so it scales with the text.
        const int side = row.mark->fontMetrics().height();
        row.mark->setPixmap(
            tintedPixmap(symbolIcon(answered ? "checkmark.circle.fill" : "xmark.circle"), QSize(side, side),
                namedColor(answered ? NamedColor::green : NamedColor::orange), devicePixelRatioF()));
        const QString state = answered ? tr("Answered") : tr("Didn't answer");
        // A screen reached only through SSH is told by the SSH port's answer.
        const bool sshCarriesScreen = service == Service::screen
            && (m_screenThroughSsh || m_record.screenThroughSsh == ScreenTunnel::always);
        const int sshPort = effectivePort(m_record.ssh, Service::ssh);
        // With SSH on port 2222, a screen carried by it reads "Through SSH on port 2222" when
        // answered; a failure also names the SSH port rather than the screen's own.
        const QString outcome = sshCarriesScreen
            ? (answered ? tr("Through SSH on port %1").arg(sshPort) : UnansweredText::summary(probed, sshPort))
            : UnansweredText::summary(probed, effectivePort(m_record.config(service), service));
        row.outcome->setText(outcome);
        row.content->setToolTip(UnansweredText::explanation(m_record, service, probed, defaultProbeTimeoutSeconds));
        row.content->setAccessibleDescription(outcome);
        row.mark->setAccessibleName(state);
    }
}
