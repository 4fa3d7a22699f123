/*
 * Starts a child with fork and execve, polls for its end and stops it by signal. The stored pid
 * ties the calls together: start sets it, wait clears it once the child is reaped, and stop does
 * nothing when it is 0, so no signal goes to a number the system may have given to another
 * process. Start again only after the pid is cleared, or the earlier child is lost track of.
 */
#include "support/SpawnedProcess.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

bool SpawnedProcess::start(const QString& program, const QStringList& args, const QStringList& env,
                           const QString& logFile)
{
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // async-signal-safe calls.
    const QByteArray path = QStandardPaths::findExecutable(program).toLocal8Bit();
    if (path.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env) {
        const qsizetype eq = kv.indexOf('=');
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c"; an entry without a name or
        // without the sign is skipped.
        if (eq > 0)
            environment.insert(kv.left(eq), kv.mid(eq + 1));
    }
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    const size_t argCount = storage.size();
    for (const QString& kv : environment.toStringList())
        storage.push_back(kv.toLocal8Bit());
    // The pointers lead into the buffers of storage, which must stay unchanged until execve. For
    // "ls" with "-l", argCount is 2: entries 0 and 1 go to argv, the rest to envp.
    std::vector<char*> argv, envp;
    for (size_t i = 0; i < storage.size(); ++i)
        (i < argCount ? argv : envp).push_back(storage[i].data());
    // execve finds the end of each array by its null pointer.
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const QByteArray log = logFile.toLocal8Bit();

    const pid_t pid = ::fork();
    if (pid == -1)
        return false;
    if (pid == 0) {
        if (!log.isEmpty()) {
            const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            // The copies made by dup2 stay open across exec, though the log's own descriptor
            // closes. A failure here or in execve reaches the parent only as exit code 127, since
            // start has already returned true.
            if (fd == -1 || ::dup2(fd, 1) == -1 || ::dup2(fd, 2) == -1)
                ::_exit(127);
        }
        ::execve(path.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    m_pid = pid;
    return true;
}

int SpawnedProcess::wait(int timeoutMs)
{
    if (m_pid == 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A timeout and a death by signal both return -1; only the cleared pid tells them
            // apart, which stop relies on before it sends SIGKILL.
            m_pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SpawnedProcess::stop()
{
    if (m_pid == 0)
        return;
    const pid_t pid = m_pid;
    ::kill(pid, SIGTERM);
    if (wait(3000) == -1 && m_pid != 0) {
        ::kill(pid, SIGKILL);
        wait(3000);
    }
}

int runSpawned(const QString& program, const QStringList& args, const QStringList& env, int timeoutMs,
               QByteArray* output)
{
    QTemporaryDir dir;
    const QString log = output ? dir.filePath("output") : QString();
    SpawnedProcess process;
    if ((output && !dir.isValid()) || !process.start(program, args, env, log))
        return -1;
    const int rc = process.wait(timeoutMs);
    // Stopping comes before the output is read, so the child no longer adds to it.
    process.stop(); // a command still running at the timeout
    if (output) {
        QFile written(log);
        *output = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }
    return rc;
}
