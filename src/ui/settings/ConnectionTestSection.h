#pragma once
// "Test connection": probes the edited Mac's enabled services once and lists which answered, with a
// green check or an orange cross, what happened on which port, and as tooltip what to try. The result is this editor's own; the store's availability is never
// written. While a test runs the user may go on editing; the test keeps the copy it started with. An
// edit of the address, the user name or a service's switch or port clears the result, and the answer
// of a test still running for the older record is dropped. The button keeps the keyboard focus while
// its test runs: it only ignores presses meanwhile, since a disabled button would hand the focus on.
#include "model/Mac.h"
#include "net/ProbeResult.h"
#include "ui/settings/FormSection.h"

#include <QHash>

#include <optional>

class QLabel;
class QPushButton;
class Spinner;

class ConnectionTestSection : public FormSection {
    Q_OBJECT
public:
    explicit ConnectionTestSection(QWidget* parent = nullptr);

    void setRecord(const Mac& mac); // the record as it stands now
    bool isTesting() const { return m_testing; }

signals:
    void resultShown(); // a test's answer is listed; the pane may scroll it into view

private:
    void startTest();
    void refresh();

    struct ResultRow {
        QWidget* row; // the card row, hidden when the service is not listed
        QWidget* content; // carries the state for screen readers
        QLabel* mark;
        QLabel* outcome;
    };

    QPushButton* m_button;
    Spinner* m_spinner;
    QHash<Service, ResultRow> m_resultRows;
    Mac m_record;
    bool m_testing = false;
    quint64 m_testedVersion = 0; // counts the edits that made a result stale
    std::optional<QHash<Service, ProbeResult>> m_result;
    bool m_screenThroughSsh = false; // the test counted the screen open because SSH answered
};
