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

namespace {

// A symbol and a line of secondary text on black at 60 %, over the picture.
QWidget* makeDarkNotice(const QString& name, const QString& symbol, const QString& text, QWidget* parent)
{
    auto* panel = new RoundedPanel(10, QColor(0, 0, 0, 153), parent);
    panel->setObjectName(name + QStringLiteral("Notice"));
    auto* icon = new QLabel;
    const int side = panel->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(symbolPixmap(symbol, side, panel->devicePixelRatioF(), secondaryOnDark));
    auto* label = new QLabel(text);
    label->setObjectName(name + QStringLiteral("Text"));
    setTextColor(label, secondaryOnDark);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->addWidget(icon);
    layout->addWidget(label);
    return panel;
}

} // namespace

QWidget* makeWaitingNotice(int slot, QWidget* parent)
{
    // The whole desktop waits only while the framebuffer has no pixels at all.
    return makeDarkNotice(QStringLiteral("waiting"), QStringLiteral("display.trianglebadge.exclamationmark"),
        slot == ViewerSession::wholeDesktopSlot ? QObject::tr("Waiting for a screen…")
                                                : QObject::tr("Waiting for screen %1…").arg(slot + 1),
        parent);
}

QWidget* makeStalledNotice(QWidget* parent)
{
    return makeDarkNotice(QStringLiteral("stalled"), QStringLiteral("display.trianglebadge.exclamationmark"),
        QObject::tr("The computer stopped answering…"), parent);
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
    auto* reconnect = new QPushButton(tr("Reconnect"));
    reconnect->setObjectName(QStringLiteral("closedReconnect"));
    reconnect->setDefault(true);
    m_reconnect = reconnect;
    auto* remoteLogin = new QPushButton(tr("Open Remote Login"));
    remoteLogin->setObjectName(QStringLiteral("closedRemoteLogin"));
    remoteLogin->setToolTip(tr("Runs ssh to this Mac in a terminal, where it can ask what the viewer may not."));
    remoteLogin->hide();
    m_remoteLogin = remoteLogin;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(remoteLogin);
    buttons->addWidget(reconnect);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    layout->setSpacing(8);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &ClosedNotice::closeClicked);
    connect(reconnect, &QPushButton::clicked, this, &ClosedNotice::reconnectClicked);
    connect(remoteLogin, &QPushButton::clicked, this, &ClosedNotice::remoteLoginClicked);
    setMessage(std::nullopt);
}

void ClosedNotice::setRemoteLoginOffered(bool offered)
{
    m_remoteLogin->setVisible(offered);
}

void ClosedNotice::focusReconnectButton()
{
    m_reconnect->setFocus(Qt::OtherFocusReason);
}

void ClosedNotice::setMessage(const std::optional<QString>& message)
{
    const QString text = message.value_or(tr("The connection was closed."));
    m_message->setText(text);
    // A wrapping label in a centred layout is given only its smallest width, which broke even a short
    // sentence into a narrow column: it takes the text's own width, up to its maximum, and wraps beyond.
    const int natural = m_message->fontMetrics().horizontalAdvance(text) + 2 * m_message->margin() + 2;
    m_message->setMinimumWidth(std::min(natural, m_message->maximumWidth()));
}
