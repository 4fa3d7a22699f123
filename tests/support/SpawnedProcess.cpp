#include "support/SpawnedProcess.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

bool SpawnedProcess::start(const QString& program, const QStringList& args, const QStringList& env,
                           const QString& logFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env) {
        const qsizetype eq = kv.indexOf('=');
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
    std::vector<char*> argv, envp;
    for (size_t i = 0; i < storage.size(); ++i)
        (i < argCount ? argv : envp).push_back(storage[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray log = logFile.toLocal8Bit();
    if (!log.isEmpty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int status = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0)
        m_pid = 0;
    return status == 0;
}

int SpawnedProcess::wait(int timeoutMs)
{
    if (m_pid == 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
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

int runSpawned(const QString& program, const QStringList& args, const QStringList& env, int timeoutMs)
{
    SpawnedProcess process;
    if (!process.start(program, args, env))
        return -1;
    return process.wait(timeoutMs); // a command still running at the timeout is stopped by ~SpawnedProcess
}
