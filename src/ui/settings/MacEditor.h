#pragma once
// The editor of one Mac: every field of the record, a connection test and removal. There is no Save:
// each change goes through the binding at once, as typed (nothing is trimmed or corrected); problems
// show as red hint lines and a disabled "Test connection". The editor's own state (a running test, its
// result, the removal question) lives as long as this widget; the sidebar makes a new one per Mac.
#include "model/Mac.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class ConnectionTestSection;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QSpinBox;
class ServiceRow;
class SymbolPicker;
class StyledLabel;

// Reads and writes one record; the settings window keys it by the Mac's id, not by its position.
struct MacBinding {
    std::function<Mac()> get;
    std::function<void(const Mac&)> set;
};

class MacEditor : public QScrollArea {
    Q_OBJECT
public:
    MacEditor(MacBinding mac, std::function<void()> onDelete, QWidget* parent = nullptr);

    // Shows the record as the binding has it now. A field whose text already matches is left alone,
    // so typing keeps its cursor, selection and undo history.
    void refresh();
    void focusFirstField();
    bool isConfirmingDelete() const { return !m_confirmation.isNull(); }

    static QString pinnedScreensLabel(qint64 count);

private:
    void buildMacSection(QWidget* form);
    void buildServicesSection(QWidget* form);
    void buildScreenSharingSection(QWidget* form);
    void buildViewerSection(QWidget* form);
    void buildRemoveSection(QWidget* form);
    void edit(const std::function<void(Mac&)>& change);
    void confirmDelete();

    MacBinding m_mac;
    std::function<void()> m_onDelete;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    StyledLabel* m_addressHint = nullptr;
    QLineEdit* m_user = nullptr;
    StyledLabel* m_userHint = nullptr;
    SymbolPicker* m_picker = nullptr;
    QWidget* m_wakeRow = nullptr; // shown while a wake address is known
    QLabel* m_wakeAddress = nullptr;
    QList<ServiceRow*> m_serviceRows; // in the order of allServices
    QComboBox* m_throughSsh = nullptr; // items in the order of ScreenTunnel
    QLabel* m_pinnedLabel = nullptr;
    QSpinBox* m_pinnedStepper = nullptr;
    QCheckBox* m_viewOnly = nullptr;
    QCheckBox* m_commandForControl = nullptr;
    ConnectionTestSection* m_test = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
