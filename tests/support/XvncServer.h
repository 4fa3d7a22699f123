#pragma once
// A private TigerVNC server (Xvnc) for integration tests: it picks a free display (-displayfd) and a
// free loopback port, listens on 127.0.0.1 only, and is stopped by its process id when the object goes.
// Processes are started with a plain fork (SpawnedProcess) so the tests that use it can run under
// ThreadSanitizer.
#include "support/SpawnedProcess.h"

#include <QString>
#include <QTemporaryDir>

class XvncServer {
public:
    struct Options {
        QString geometry = "1920x1080";
        QString password; // empty: security type None; otherwise VncAuth with this password
        QStringList extraArgs {}; // further server parameters, e.g. {"-MaxCutText", "100"}
        // Runs Xvnc through this command (e.g. nsenter into another network namespace); the port is then
        // not checked from here, where it may be out of reach.
        QStringList launcher {};
        // TigerVNC's default: five connections that end before signing in lock the host out for a while.
        // Off unless asked for, so that tests of failing sign-ins do not lock the next ones out.
        bool useBlacklist = false;
    };
    // `address` to listen on: loopback, or one in a network namespace of the caller's own.
    explicit XvncServer(const Options& options, const QString& address = "127.0.0.1", const QStringList& extraArgs = {});
    XvncServer() : XvncServer(Options {}) { }

    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    QString display() const { return m_display; } // e.g. ":57"
    QString logPath() const { return m_dir.filePath("xvnc.log"); }
    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_process.pid(); }

    // What the server has logged so far ("Connections: accepted: 127.0.0.1::…" for each connection).
    QString log() const;

    // Runs an X client (xrandr, xsetroot, …) against this server; returns its exit code, -1 on failure.
    int runOnDisplay(const QString& program, const QStringList& args) const;

private:
    QTemporaryDir m_dir;
    SpawnedProcess m_process; // stopped before m_dir goes
    QString m_display;
    QString m_error;
    uint16_t m_port = 0;
};
