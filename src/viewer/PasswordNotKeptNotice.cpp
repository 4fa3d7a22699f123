/*
 * Builds a hidden panel around one wrapped sentence; say() shows it and a timer hides it ten
 * seconds later.
 */
#include "viewer/PasswordNotKeptNotice.h"

#include <QHBoxLayout>
#include <QLabel>

#include <chrono>

using namespace std::chrono_literals;

PasswordNotKeptNotice::PasswordNotKeptNotice(QWidget* parent)
    : RoundedPanel(10, std::nullopt, parent)
{
    setObjectName(QStringLiteral("passwordNotKeptNotice"));
    auto* label = new QLabel(tr("The password could not be saved in the keyring, so you will be asked for it "
                                "next time."));
    label->setObjectName(QStringLiteral("passwordNotKeptText"));
    label->setWordWrap(true);
    label->setMaximumWidth(420);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(label);
    m_hide.setSingleShot(true);
    m_hide.setInterval(10s);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void PasswordNotKeptNotice::say()
{
    show();
    raise();
    // Starting a single-shot timer that is already running restarts it, so a second failed save
    // while the notice is up gives it a full ten seconds again.
    m_hide.start();
}
