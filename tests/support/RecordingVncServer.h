#pragma once
// A libvncserver server on a free loopback port (tests/support/vncserver): a solid framebuffer that
// records every key, pointer event and clipboard text it receives, and sends clipboard text or
// repaints on request. It is stopped by its process id when the object goes.
#include "support/SpawnedProcess.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class RecordingVncServer {
public:
    explicit RecordingVncServer(int width = 800, int height = 600);

    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_process.pid(); }

    // Everything the server has written so far, one entry per line ("key down 0xffe3", …).
    QStringList lines() const;
    // Waits (running the event loop) until a line matches; false after `ms`.
    bool waitForLine(const QRegularExpression& pattern, int ms = 20000) const;
    // Clipboard texts the server received, in order, decoded from UTF-8 (or Latin-1).
    QStringList receivedClipboard() const;

    void sendClipboard(const QString& text);
    void fill(const QString& rrggbb);

private:
    void command(const QByteArray& line);

    QTemporaryDir m_dir;
    SpawnedProcess m_process;
    QString m_error;
    uint16_t m_port = 0;
};
