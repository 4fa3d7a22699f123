#pragma once
// Child processes started with a plain fork() and exec rather than QProcess, for tests that
// ThreadSanitizer runs: Qt starts a child with clone(CLONE_VM | CLONE_VFORK), whose calls until exec
// run in the parent's memory and scramble TSan's record of the parent's thread, so properly locked
// accesses look like races; TSan follows a fork. Stopped by its own pid when it goes away.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class SpawnedProcess {
public:
    SpawnedProcess() = default;
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;
    ~SpawnedProcess() { stop(); }

    // Starts `program` (looked up in PATH) with `args`; `env` entries ("NAME=value") are added to the
    // environment. Output goes to `logFile` when given. Descriptors without FD_CLOEXEC are inherited.
    bool start(const QString& program, const QStringList& args, const QStringList& env = {},
               const QString& logFile = {});
    // SIGTERM, then SIGKILL after a grace period; reaps the child.
    void stop();
    // Waits for the child to end by itself; its exit code, or -1 on a signal or a timeout.
    int wait(int timeoutMs);
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

// Runs a command to completion under SpawnedProcess; its exit code, or -1. What it wrote to stdout and
// stderr goes to `output` when given.
int runSpawned(const QString& program, const QStringList& args, const QStringList& env = {}, int timeoutMs = 30000,
               QByteArray* output = nullptr);
