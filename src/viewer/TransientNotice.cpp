/*
 * Keeps a hidden, word-wrapping label in a rounded panel; say() fills it, shows it above its
 * siblings and starts the timer that hides it ten seconds later.
 */
#include "viewer/TransientNotice.h"

#include <QHBoxLayout>
#include <QLabel>

#include <chrono>

using namespace std::chrono_literals;

TransientNotice::TransientNotice(const QString& name, QWidget* parent)
    : RoundedPanel(10, std::nullopt, parent)
{
    setObjectName(name + QStringLiteral("Notice"));
    m_label = new QLabel;
    m_label->setObjectName(name + QStringLiteral("Text"));
    // Plain text, so a message that contains markup characters shows them literally.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setMaximumWidth(420);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_label);
    m_hide.setSingleShot(true);
    m_hide.setInterval(10s);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TransientNotice::say(const QString& text)
{
    m_label->setText(text);
    show();
    raise();
    // Starting a running timer begins its interval again, so a second message also gets its full
    // ten seconds.
    m_hide.start();
}
