#include "viewer/PhaseNotices.h"

#include "ui/common/Spinner.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"
#include "viewer/RoundedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int standardPadding = 16;

} // namespace

QWidget* makeConnectingNotice(QWidget* parent)
{
    auto* panel = new RoundedPanel(10, std::nullopt, parent);
    panel->setObjectName(QStringLiteral("connectingNotice"));
    auto* label = new QLabel(QObject::tr("Connecting…"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->addWidget(new Spinner(Spinner::Size::regular), 0, Qt::AlignHCenter);
    layout->addWidget(label);
    return panel;
}

QWidget* makeWaitingNotice(int slot, QWidget* parent)
{
    auto* panel = new RoundedPanel(10, QColor(0, 0, 0, 153), parent);
    panel->setObjectName(QStringLiteral("waitingNotice"));
    const QColor secondary = secondaryTextColor();
    auto* icon = new QLabel;
    const int side = panel->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(symbolIcon(QStringLiteral("display.trianglebadge.exclamationmark"))
                        .pixmap(QSize(side, side), panel->devicePixelRatioF()));
    auto* label = new QLabel(QObject::tr("Waiting for screen %1…").arg(slot + 1));
    label->setObjectName(QStringLiteral("waitingText"));
    setTextColor(label, secondary);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->addWidget(icon);
    layout->addWidget(label);
    return panel;
}

ClosedNotice::ClosedNotice(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("closedNotice"));
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("closedMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMaximumWidth(480);
    setTextColor(m_message, Qt::white);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closedClose"));
    m_close = close;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->setSpacing(8);
    layout->addWidget(m_message);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &QPushButton::clicked, this, &ClosedNotice::closeClicked);
    setMessage(std::nullopt);
}

void ClosedNotice::focusCloseButton()
{
    m_close->setFocus(Qt::OtherFocusReason);
}

void ClosedNotice::setMessage(const std::optional<QString>& message)
{
    m_message->setText(message.value_or(tr("The connection was closed.")));
}
