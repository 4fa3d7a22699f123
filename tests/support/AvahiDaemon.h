#pragma once
// A real avahi-daemon for tests, on a private system bus of its own, publishing on loopback only. It
// runs only inside a network namespace that holds nothing but loopback (as the test runner makes), so
// no multicast reaches a real network. The daemon insists on a runtime folder owned by its "avahi"
// user; in a user namespace only root is mapped, so it runs in a mount namespace of its own where
// /run is a fresh tmpfs and the "avahi" user and group are root. Everything is stopped by its own pid.
#include "support/NetworkNamespace.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace avahitest {

// Where the system bus of these tests listens. libdbus reads the address once per process, so it is
// set before the first connection and stays the same for the whole test binary.
inline QString systemBusSocket()
{
    static const QString path = QDir::temp().filePath(QStringLiteral("tidewell-avahi-%1.bus").arg(getpid()));
    return path;
}

inline void pointSystemBusHere()
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + systemBusSocket().toUtf8());
}

// Why these tests cannot run here, or empty when they can.
inline QString unsupportedReason()
{
    if (!inPrivateNetworkNamespace())
        return "not in a loopback-only network namespace (run through scripts/test)";
    for (const char* tool : {"avahi-daemon", "avahi-publish", "dbus-daemon", "unshare"})
        if (runCommand("sh", {"-c", QStringLiteral("command -v %1").arg(tool)}) != 0)
            return QStringLiteral("%1 is not installed").arg(tool);
    return {};
}

class Daemon {
public:
    // Starts the bus and the daemon; true once the daemon is on the bus.
    bool start()
    {
        if (runCommand("ip", {"link", "set", "lo", "multicast", "on"}) != 0)
            return false;
        writeFile(m_dir.filePath("bus.conf"), QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)").arg(systemBusSocket()).toUtf8());
        writeFile(m_dir.filePath("avahi.conf"),
            "[server]\nhost-name=tidewell-test\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
            "enable-dbus=yes\nratelimit-burst=1000\n[wide-area]\nenable-wide-area=no\n"
            "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
        QByteArray passwd;
        QByteArray group;
        if (runCommand("sh", {"-c", "grep -v '^avahi:' /etc/passwd; echo 'avahi:x:0:0::/:/bin/false'"}, &passwd) != 0
            || runCommand("sh", {"-c", "grep -v '^avahi:' /etc/group; echo 'avahi:x:0:'"}, &group) != 0)
            return false;
        writeFile(m_dir.filePath("passwd"), passwd);
        writeFile(m_dir.filePath("group"), group);
        QFile::remove(systemBusSocket());
        // exec: the bus and the daemon are the very processes that are stopped.
        if (!m_bus.start("sh", {"-c", "exec dbus-daemon --nofork --config-file=" + m_dir.filePath("bus.conf")}))
            return false;
        if (!QTest::qWaitFor([] { return QFile::exists(systemBusSocket()); }, 10000))
            return false;
        const QString daemon = QStringLiteral(
            "mount --bind %1/passwd /etc/passwd && mount --bind %1/group /etc/group && "
            "mount -t tmpfs tidewell-avahi /run && "
            "exec avahi-daemon -f %1/avahi.conf --no-drop-root --no-chroot --no-rlimits")
                                   .arg(m_dir.path());
        if (!m_daemon.start("unshare", {"-m", "sh", "-c", daemon}, {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + systemBusSocket()}))
            return false;
        // Probing its host name and announcing take the daemon seconds, far more with every core busy.
        return QTest::qWaitFor([] { return runCommand("avahi-browse", {"-t", "-p", "_tidewell-probe._tcp"}) == 0; }, 60000);
    }

    void stop()
    {
        m_daemon.stop();
        m_bus.stop();
    }

    // Publishes one service of `host` until the returned process is stopped; waits until the daemon
    // has it established unless `wait` is false (see established()).
    std::unique_ptr<TestProcess> publish(const QString& name, const QString& type, int port,
        const QString& host, const QStringList& txt = {}, bool wait = true)
    {
        auto process = std::make_unique<TestProcess>();
        QStringList args {"-s", "-H", host, name, type, QString::number(port)};
        args += txt;
        if (!process->start("avahi-publish", args, {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + systemBusSocket()}))
            return nullptr;
        if (wait && !established({process.get()}))
            return nullptr;
        return process;
    }

    // Waits until every one of `publishers` says its service is established.
    static bool established(const QList<TestProcess*>& publishers, int timeoutMs = 60000)
    {
        QList<QString> said(publishers.size());
        return QTest::qWaitFor(
            [&] {
                bool all = true;
                for (qsizetype i = 0; i < publishers.size(); ++i)
                    all = (said[i] += publishers[i]->output()).contains("Established") && all;
                return all;
            },
            timeoutMs);
    }

private:
    QTemporaryDir m_dir;
    TestProcess m_bus;
    TestProcess m_daemon;
};

} // namespace avahitest
