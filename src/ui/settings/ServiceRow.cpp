/*
 * Links a checkbox and a port field to one service's settings in both directions. User input
 * leaves as signals, with the port text already parsed into a number or nothing; setConfig brings
 * the stored values back into the widgets. The row stores no settings itself, so typed text stays
 * only if it matches the config passed in.
 */
#include "ui/settings/ServiceRow.h"

#include "ui/settings/PortText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

ServiceRow::ServiceRow(Service service, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QCheckBox(serviceShortLabel(service), this))
    , m_port(new QLineEdit(this))
{
    const QString key = serviceString(service);
    m_toggle->setObjectName("serviceToggle-" + key);
    m_port->setObjectName("portField-" + key);
    m_port->setFixedWidth(70);
    m_port->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_port->setPlaceholderText(QString::number(defaultPort(service)));
    m_port->setAccessibleName(tr("Port") + QStringLiteral(" \u2013 ") + serviceDisplayName(service));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    layout->addStretch();
    layout->addWidget(m_port, 0, Qt::AlignVCenter);
    // The row keeps its height when the field is hidden, so the rows do not jump.
    setMinimumHeight(m_port->sizeHint().height());

    connect(m_toggle, &QCheckBox::toggled, this, &ServiceRow::enabledToggled);
    // textEdited fires for typing but not for setText, so setConfig needs no blocker for this
    // field.
    connect(m_port, &QLineEdit::textEdited, this,
        [this](const QString& text) { emit portEdited(portFromText(text)); });
}

void ServiceRow::setConfig(const ServiceConfig& config)
{
    {
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(config.enabled);
    }
    m_port->setVisible(config.enabled);

    const QString text = textFromPort(config.port);
    if (m_port->text() == text)
        return;
    // The cursor stays after the characters the rule kept ("59a" becomes "59" with the cursor at its end).
    const qsizetype cursor = keptCharactersBefore(m_port->text(), m_port->cursorPosition());
    m_port->setText(text);
    // Clamped because leading zeros also count as kept: "0590" parses to 590, so a cursor at 4
    // ends at 3.
    m_port->setCursorPosition(int(qMin(cursor, text.size())));
}
