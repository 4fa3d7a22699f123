#pragma once
// A child process that a test starts and always stops, by its own process id, when it goes out of
// scope (SIGTERM, then SIGKILL after a grace period). Output goes to a log file for post-mortems.
#include <QProcess>
#include <QString>
#include <QStringList>

class TestProcess {
public:
    TestProcess() = default;
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    ~TestProcess() { stop(); }

    // Starts `program` with `args`; `env` entries ("NAME=value") are added to the current environment.
    // Returns false when the process could not be started.
    bool start(const QString& program, const QStringList& args, const QStringList& env = {});
    void stop();
    bool running() const;
    qint64 pid() const { return m_pid; }
    QString output() const; // everything it wrote to stdout and stderr so far

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

// Runs a command to completion (at most `timeoutMs`), returning its exit code, or -1 when it could not
// run or timed out. Its stdout is stored in `out` when given.
int runCommand(const QString& program, const QStringList& args, QByteArray* out = nullptr,
               int timeoutMs = 30000, const QStringList& env = {});

// A free TCP port on 127.0.0.1 at the moment of the call.
int freeLoopbackPort();
