#pragma once
// Tests that change network interfaces run only inside the private, loopback-only network namespace
// that the test runner makes, never in the machine's own. FarHost adds a second namespace beside it, joined to it
// by a veth pair: a host on an Ethernet subnet of its own that nothing outside can reach.
#include "support/TestProcess.h"

#include <QString>

#include <array>
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// The test runner says so when it has made the namespace (see scripts/test).
inline bool inPrivateNetworkNamespace()
{
    return qgetenv("TIDEWELL_PRIVATE_NETNS") == "1";
}

class FarHost {
public:
    static constexpr const char* nearAddress = "10.213.0.1";
    static constexpr const char* farAddress = "10.213.0.2";
    static constexpr const char* farHardwareAddress = "02:54:57:00:00:02";

    FarHost() = default;
    FarHost(const FarHost&) = delete;
    FarHost& operator=(const FarHost&) = delete;
    ~FarHost() { stop(); }

    // Forks the far host, which enters a new network namespace and runs `work` there once both ends
    // of the veth pair are up; `work`'s result is its exit status. False when the namespace or the
    // pair could not be made.
    template <typename Work> bool start(Work work)
    {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0)
            return false;
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            char byte = 0;
            if (unshare(CLONE_NEWNET) != 0)
                _exit(100);
            (void)!write(toParent[1], &byte, 1);
            if (read(toChild[0], &byte, 1) != 1)
                _exit(101);
            _exit(work());
        }
        char byte = 0;
        if (read(toParent[0], &byte, 1) != 1)
            return false;
        m_near = QStringLiteral("twn%1").arg(getpid() % 100000);
        const QString pid = QString::number(m_pid);
        const QString far = QStringLiteral("ip addr add %1/24 dev eth0 && ip link set eth0 up && ip link set lo up")
                                .arg(farAddress);
        const bool ok = runCommand("ip", {"link", "add", m_near, "type", "veth", "peer", "name", "eth0", "address",
                            farHardwareAddress, "netns", pid})
                == 0
            && runCommand("ip", {"addr", "add", QString(nearAddress) + "/24", "dev", m_near}) == 0
            && runCommand("ip", {"link", "set", m_near, "up"}) == 0
            && runCommand("nsenter", {"-t", pid, "-n", "sh", "-c", far}) == 0;
        (void)!write(toChild[1], &byte, 1);
        for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
            close(fd);
        return ok;
    }

    // Waits for the far host's work to end; its exit status, or -1.
    int wait()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
        // The pair goes with the far namespace; this only covers a start that failed halfway.
        if (!m_near.isEmpty())
            runCommand("ip", {"link", "del", m_near});
        m_near.clear();
    }

    QString nearInterface() const { return m_near; }
    pid_t pid() const { return m_pid; } // a process in the far namespace, for nsenter

private:
    pid_t m_pid = 0;
    QString m_near;
};
