/*
 * Runs a VNC server as a child process and talks to it through a temporary folder: commands go in
 * by a FIFO, and what the server reports is read back from its log. The constructor makes the
 * FIFO, starts the child and waits for its listening line, and sets the port only then, so a
 * failed step leaves the port 0 and an error text.
 */
#include "support/RecordingVncServer.h"

#include "support/TestProcess.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RecordingVncServer::RecordingVncServer(int width, int height)
{
    const QByteArray fifo = m_dir.filePath("commands").toLocal8Bit();
    if (::mkfifo(fifo.constData(), 0600) != 0) {
        m_error = "no FIFO for the server's commands";
        return;
    }
    const int port = freeLoopbackPort();
    if (!m_process.start(TIDEWELL_RECORDING_VNC_SERVER,
            {QString::number(port), QString::number(width), QString::number(height), m_dir.filePath("commands")},
            {}, m_dir.filePath("log"))) {
        m_error = "the recording server did not start";
        return;
    }
    if (!waitForLine(QRegularExpression("^listening$"), 10000)) {
        m_error = "the recording server does not listen: " + lines().join('\n');
        return;
    }
    m_port = uint16_t(port);
}

QStringList RecordingVncServer::lines() const
{
    QFile log(m_dir.filePath("log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList result = QString::fromUtf8(log.readAll()).split('\n');
    // A closing newline leaves an empty last entry: "a\nb\n" splits into "a", "b" and "". An empty
    // log also ends up as no lines.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

bool RecordingVncServer::waitForLine(const QRegularExpression& pattern, int ms) const
{
    // Each check rereads the whole log, so a line written before the call matches too.
    return QTest::qWaitFor([&] { return !lines().filter(pattern).isEmpty(); }, ms);
}

QStringList RecordingVncServer::receivedClipboard() const
{
    QStringList texts;
    static const QRegularExpression cut("^cut (utf8|latin1) ([0-9a-f]*)$");
    for (const QString& line : lines()) {
        const QRegularExpressionMatch m = cut.match(line);
        if (!m.hasMatch())
            continue;
        // The text travels as hex: "cut utf8 6869" yields "hi".
        const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
        texts << (m.captured(1) == "utf8" ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
    }
    return texts;
}

void RecordingVncServer::sendClipboard(const QString& text)
{
    // Hex keeps a line break in the text from ending the command early.
    command("cut " + text.toUtf8().toHex());
}

void RecordingVncServer::fill(const QString& rrggbb)
{
    command("fill " + rrggbb.toLatin1());
}

void RecordingVncServer::command(const QByteArray& line)
{
    // With O_NONBLOCK, opening a FIFO that nobody reads fails at once instead of hanging the test.
    const int fd = ::open(m_dir.filePath("commands").toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    const QByteArray whole = line + '\n';
    qsizetype written = 0;
    while (written < whole.size()) {
        // One write may take only part of the bytes, so the next continues after them.
        const ssize_t n = ::write(fd, whole.constData() + written, size_t(whole.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}
