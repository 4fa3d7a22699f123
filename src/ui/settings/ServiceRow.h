#pragma once
// One service of a Mac in the editor: its on/off toggle and, while it is on, a narrow port field that
// shows the stored port (empty for the default, whose number is the placeholder).
#include "model/Mac.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

class ServiceRow : public QWidget {
    Q_OBJECT
public:
    ServiceRow(Service service, QWidget* parent = nullptr);

    // Shows the stored settings without emitting anything and without disturbing typing: the port text
    // is replaced only when it differs from what the rule makes of it.
    void setConfig(const ServiceConfig& config);

signals:
    void enabledToggled(bool enabled);
    void portEdited(std::optional<qint64> port);

private:
    QCheckBox* m_toggle;
    QLineEdit* m_port;
};
