/*
 * Shows the session's facts as plain text that a one-second timer rebuilds from scratch. Each
 * refresh asks the session again for its connection and phase, and writes either one line saying
 * there is no connection or the full list. Between refreshes only the last byte count, its time
 * and the computed rate are kept, so the rate needs two samples in a row from a live connection.
 */
#include "viewer/ConnectionInfoDialog.h"

#include "ui/common/DisplayText.h"
#include "viewer/ViewerSession.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A security type without a name here is shown as its bare number, so 19 reads "19".
QString securityName(int type)
{
    switch (type) {
    case 1:
        return ConnectionInfoDialog::tr("none");
    case 2:
        return ConnectionInfoDialog::tr("VNC password");
    case 30:
        return ConnectionInfoDialog::tr("Apple user name and password");
    default:
        return QString::number(type);
    }
}

// RFB encoding numbers are signed, so an unnamed one keeps its minus sign, as in "-239".
QString encodingName(int32_t encoding)
{
    switch (encoding) {
    case 0:
        return QStringLiteral("Raw");
    case 1:
        return QStringLiteral("CopyRect");
    case 2:
        return QStringLiteral("RRE");
    case 5:
        return QStringLiteral("Hextile");
    case 6:
        return QStringLiteral("Zlib");
    case 7:
        return QStringLiteral("Tight");
    case 16:
        return QStringLiteral("ZRLE");
    default:
        return QString::number(encoding);
    }
}

} // namespace

ConnectionInfoDialog::ConnectionInfoDialog(ViewerSession* session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("connectionInfoDialog"));
    setWindowTitle(tr("Connection Info"));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("connectionInfoText"));
    // The desktop name comes from the server; as plain text, any markup in it is displayed rather
    // than interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    m_refresh.setInterval(1s);
    connect(&m_refresh, &QTimer::timeout, this, &ConnectionInfoDialog::refresh);
    m_refresh.start();
    // The timer first fires after a second; this call fills the label until then.
    refresh();
}

QString ConnectionInfoDialog::text() const
{
    return m_text->text();
}

void ConnectionInfoDialog::refresh()
{
    SessionConnection* connection = m_session->connection();
    const Phase::Kind phase = m_session->phase().kind();
    if (!connection || (phase != Phase::Kind::live && phase != Phase::Kind::waitingForScreen)) {
        m_text->setText(tr("Not connected."));
        // Byte counts of two connections must not be subtracted from each other, so the next
        // connection starts with a fresh sample.
        m_sampled = false;
        return;
    }
    const rfb::ConnectionInfo info = connection->info();
    // Bytes a second between two refreshes; the first one only takes the sample.
    if (m_sampled && m_sinceSample.elapsed() > 0) {
        // Uses the time really passed, as a timer can fire late: 3,000,000 more bytes after 1500
        // ms make 2,000,000 a second.
        const double seconds = double(m_sinceSample.elapsed()) / 1000.0;
        const auto perSecond = qint64(double(info.bytesReceived - m_sampledBytes) / seconds);
        m_rate = tr("%1/s").arg(locale().formattedDataSize(perSecond));
    }
    m_sampledBytes = info.bytesReceived;
    // Restarts the clock together with the count, so both describe the same moment.
    m_sinceSample.start();
    m_sampled = true;

    QStringList lines;
    lines << tr("Computer: %1").arg(literalText(QString::fromStdString(info.desktopName)))
          << tr("Protocol: RFB %1").arg(QString::fromStdString(info.protocolVersion))
          << tr("Sign-in: %1").arg(securityName(info.securityType))
          << tr("Encoding: %1").arg(encodingName(info.encoding));
    if (const std::optional<ScreenRect>& shown = m_session->current())
        lines << tr("Screen: %1 × %2").arg(shown->width).arg(shown->height);
    lines << tr("Received: %1").arg(m_rate.isEmpty() ? tr("measuring…") : m_rate);
    m_text->setText(lines.join(QLatin1Char('\n')));
}
