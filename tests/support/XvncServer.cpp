/*
 * Builds an Xvnc command line from the options, starts the server on a display it picks itself,
 * and sets the port last. The constructor returns at the first failure with the reason in m_error,
 * so m_port stays 0 and ok() is false. The password file and the log live in the object's
 * temporary folder and go with it.
 */
#include "support/XvncServer.h"

#include "support/DisplayFd.h"
#include "support/TestProcess.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

namespace {

// The second "sh" fills $0, so password and path arrive as $1 and $2; the pipeline's exit status
// is that of vncpasswd, its last command.
bool writePasswordFile(const QString& path, const QString& password, QString& error)
{
    // vncpasswd -f reads the password on stdin; both values reach the shell as arguments only.
    if (runSpawned("sh", { "-c", "printf '%s\\n' \"$1\" | vncpasswd -f > \"$2\"", "sh", password, path }) != 0) {
        error = "vncpasswd failed (is tigervnc-tools installed?)";
        return false;
    }
    return true;
}

QString logText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool listening(const QString& address, uint16_t port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(address), port);
    return probe.waitForConnected(200);
}

} // namespace

XvncServer::XvncServer(const Options& options, const QString& address, const QStringList& extraArgs)
{
    const QString xvnc = QStandardPaths::findExecutable("Xvnc");
    if (xvnc.isEmpty()) {
        m_error = "Xvnc is not installed";
        return;
    }
    const int port = freeLoopbackPort();
    QStringList args { "-geometry", options.geometry, "-depth", "24", "-rfbport", QString::number(port),
                       "-interface", address, "-nolisten", "tcp" };
    if (!options.useBlacklist)
        args << "-UseBlacklist=0";
    // With -localhost Xvnc accepts connections from its own machine only, so an address in another
    // namespace goes without it.
    if (QHostAddress(address).isLoopback())
        args << "-localhost";
    args << extraArgs;
    if (options.password.isEmpty()) {
        args << "-SecurityTypes" << "None";
    } else {
        const QString file = m_dir.filePath("passwd");
        if (!writePasswordFile(file, options.password, m_error))
            return;
        args << "-SecurityTypes" << "VncAuth" << "-PasswordFile" << file;
    }
    args << options.extraArgs;
    const QString log = m_dir.filePath("xvnc.log");
    m_display = startOnFreeDisplay(
        "Xvnc",
        [&](const QString& fd) {
            const QStringList all = QStringList {"-displayfd", fd} + args;
            // A launcher {"ip", "netns", "exec", "a"} runs ip with "netns exec a", then the Xvnc
            // path, then the server's own arguments.
            return options.launcher.isEmpty() ? m_process.start(xvnc, all, {}, log)
                                              : m_process.start(options.launcher.first(),
                                                    options.launcher.mid(1) + QStringList {xvnc} + all, {}, log);
        },
        [&] { return logText(log); }, m_error);
    if (m_display.isEmpty())
        return;
    if (!options.launcher.isEmpty()) {
        // Xvnc opens its RFB port before it reports its display.
        m_port = uint16_t(port);
        return;
    }
    // Up to 50 tries, each a probe of at most 200 ms and a 100 ms pause: about 5 s when
    // connections are refused at once, 15 s at worst.
    for (int i = 0; i < 50 && !listening(address, uint16_t(port)); ++i)
        QThread::msleep(100);
    // Tells an open port from used-up tries. When the loop ended on a success this is a second
    // connection that closes without signing in, which counts when the blacklist is on.
    if (!listening(address, uint16_t(port))) {
        m_error = "Xvnc does not listen on its port: " + logText(log);
        return;
    }
    m_port = uint16_t(port);
}

QString XvncServer::log() const
{
    return logText(m_dir.filePath("xvnc.log"));
}

int XvncServer::runOnDisplay(const QString& program, const QStringList& args) const
{
    return runSpawned(program, args, { "DISPLAY=" + m_display });
}
