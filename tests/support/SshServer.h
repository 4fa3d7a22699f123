#pragma once
// A private OpenSSH server for tests, with a host key and a client key of its own, stopped by its
// process id when the object goes. It runs as "nobody" in a user namespace of its own (uid 65534 mapped
// onto ours), so it needs no privilege separation, no /run/sshd and no root: only that user can sign in.
// Clients use `ssh -F <config>` with one of the configurations below, never the user's own ~/.ssh.
#include "support/SpawnedProcess.h"
#include "support/TestProcess.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

class SshServer {
public:
    struct Options {
        QString address = "127.0.0.1";
        int port = 0; // 0: a free loopback port
        QStringList launcher; // e.g. nsenter into another network namespace
    };

    explicit SshServer(const Options& options)
        : m_address(options.address)
        , m_port(options.port ? options.port : freeLoopbackPort())
    {
        if (!m_dir.isValid() || !keygen("hostkey") || !keygen("userkey") || !keygen("strangerkey")) {
            m_error = "ssh-keygen failed";
            return;
        }
        QFile::copy(path("userkey.pub"), path("authorized_keys"));
        write("sshd_config",
            QStringLiteral("ListenAddress %1:%2\nHostKey %3\nAuthorizedKeysFile %4\nPidFile none\nStrictModes no\n"
                           "UsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                           "AllowTcpForwarding yes\nLogLevel VERBOSE\n")
                .arg(m_address, QString::number(m_port), path("hostkey"), path("authorized_keys")));
        QFile hostKey(path("hostkey.pub"));
        hostKey.open(QIODevice::ReadOnly);
        write("known_hosts", QStringLiteral("[%1]:%2 ").arg(m_address).arg(m_port) + QString::fromLatin1(hostKey.readAll()));
        write("empty_known_hosts", {});
        const QStringList program = options.launcher
            + QStringList {"unshare", "-U", "--map-user=65534", "--map-group=65534", "--", "/usr/sbin/sshd", "-D",
                "-e", "-f", path("sshd_config")};
        if (!m_process.start(program.first(), program.mid(1), {}, path("sshd.log"))) {
            m_error = "sshd did not start";
            return;
        }
        for (int i = 0; i < 100 && !listening(); ++i)
            QThread::msleep(100);
        if (!listening())
            m_error = "sshd does not listen: " + log();
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString user() const { return QStringLiteral("nobody"); }
    int port() const { return m_port; }
    QString log() const
    {
        QFile file(path("sshd.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    enum class Client { trusted, hostKeyUnknown, keyNotAuthorized };
    // The ssh program and its first arguments for a client of this kind.
    QStringList ssh(Client client)
    {
        const QString name = QStringLiteral("client-%1").arg(int(client));
        write(name,
            QStringLiteral("Host *\n  IdentityFile %1\n  IdentitiesOnly yes\n  IdentityAgent none\n"
                           "  UserKnownHostsFile %2\n  GlobalKnownHostsFile /dev/null\n  PasswordAuthentication no\n")
                .arg(path(client == Client::keyNotAuthorized ? "strangerkey" : "userkey"),
                    path(client == Client::hostKeyUnknown ? "empty_known_hosts" : "known_hosts")));
        return {"ssh", "-F", path(name)};
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool keygen(const QString& name)
    {
        return runSpawned("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", path(name)}) == 0;
    }
    void write(const QString& name, const QString& text)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }
    bool listening() const
    {
        QTcpSocket probe;
        probe.connectToHost(m_address, quint16(m_port));
        return probe.waitForConnected(200);
    }

    QTemporaryDir m_dir;
    QString m_address;
    int m_port;
    SpawnedProcess m_process; // stopped before m_dir goes
    QString m_error;
};
