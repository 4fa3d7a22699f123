#include "viewer/PhaseNotices.h"

#include "ui/common/Spinner.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"
#include "viewer/RoundedPanel.h"
#include "viewer/ViewerSession.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int standardPadding = 16;

// The waiting notice lies on black at 60 % over the picture or the black background, whatever the
// theme, so its secondary text is the light one of a dark appearance. (The palette's placeholder colour
// is dark text at half strength in a light theme: it vanished into the black.)
const QColor secondaryOnDark(255, 255, 255, 140);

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
    auto* icon = new QLabel;
    const int side = panel->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(symbolPixmap(QStringLiteral("display.trianglebadge.exclamationmark"), side,
        panel->devicePixelRatioF(), secondaryOnDark));
    // The whole desktop waits only while the framebuffer has no pixels at all.
    auto* label = new QLabel(slot == ViewerSession::wholeDesktopSlot ? QObject::tr("Waiting for a screen…")
                                                                     : QObject::tr("Waiting for screen %1…").arg(slot + 1));
    label->setObjectName(QStringLiteral("waitingText"));
    setTextColor(label, secondaryOnDark);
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
    // White with no background lies over the last picture, which may be white too: a dark halo keeps
    // it readable there.
    auto* halo = new QGraphicsDropShadowEffect(m_message);
    halo->setOffset(0, 1);
    halo->setBlurRadius(3);
    halo->setColor(Qt::black);
    m_message->setGraphicsEffect(halo);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closedClose"));
    m_close = close;
    auto* remoteLogin = new QPushButton(tr("Open Remote Login"));
    remoteLogin->setObjectName(QStringLiteral("closedRemoteLogin"));
    remoteLogin->setToolTip(tr("Runs ssh to this Mac in a terminal, where it can ask what the viewer may not."));
    remoteLogin->hide();
    m_remoteLogin = remoteLogin;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remoteLogin);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->setSpacing(8);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &ClosedNotice::closeClicked);
    connect(remoteLogin, &QPushButton::clicked, this, &ClosedNotice::remoteLoginClicked);
    setMessage(std::nullopt);
}

void ClosedNotice::setRemoteLoginOffered(bool offered)
{
    m_remoteLogin->setVisible(offered);
}

void ClosedNotice::focusCloseButton()
{
    m_close->setFocus(Qt::OtherFocusReason);
}

void ClosedNotice::setMessage(const std::optional<QString>& message)
{
    m_message->setText(message.value_or(tr("The connection was closed.")));
}
