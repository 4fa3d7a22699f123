/*
 * Runs programs through QProcess, either kept running until stopped or run to their end for an
 * exit code. Both ways add the caller's NAME=value entries to the system environment, where they
 * replace variables of the same name.
 */
#include "support/TestProcess.h"

#include <QProcessEnvironment>
#include <QTcpServer>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

static QProcessEnvironment withExtras(const QStringList& env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env) {
        const qsizetype eq = kv.indexOf('=');
        if (eq > 0)
            e.insert(kv.left(eq), kv.mid(eq + 1));
    }
    return e;
}

bool TestProcess::start(const QString& program, const QStringList& args, const QStringList& env)
{
    m_process.setProcessEnvironment(withExtras(env));
    // Error output joins standard output, so output() returns both.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, args);
    if (!m_process.waitForStarted(10000))
        return false;
    m_pid = m_process.processId();
    return true;
}

bool TestProcess::running() const { return m_process.state() != QProcess::NotRunning; }

QString TestProcess::output() const
{
    // Reading takes the text out of the buffer, so each call returns only what came since the
    // last; the cast is needed because reading changes the process object.
    return QString::fromLocal8Bit(const_cast<QProcess&>(m_process).readAllStandardOutput());
}

void TestProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    if (!m_process.waitForFinished(3000)) {
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        m_process.waitForFinished(3000);
    }
}

int runCommand(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs,
               const QStringList& env)
{
    QProcess p;
    p.setProcessEnvironment(withExtras(env));
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(3000);
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    // The exit code means something only after a normal exit; a crash gives -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int freeLoopbackPort()
{
    // Port 0 lets the system choose. The listener closes on return, so the port is free to bind
    // but not reserved.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}
