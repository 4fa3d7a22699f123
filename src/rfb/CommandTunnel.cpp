#include "rfb/CommandTunnel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rfb {

namespace {

// What a refusal needs is in its last lines; a chatty program must not grow this without bound.
constexpr size_t keptStderr = 4096;
// How long a program whose stream has closed may take to exit by itself before it is ended.
constexpr int exitGraceMs = 2000;
// How long it may take to obey SIGTERM before SIGKILL.
constexpr int termGraceMs = 1000;

std::string systemError(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

// Waits until `fd` is readable or `ms` pass; true when readable.
bool readableWithin(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    while (true) {
        const int n = poll(&p, 1, ms);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

// Our text: the program's words with CR LF as LF and surrounding white space dropped.
std::string tidied(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const auto first = text.find_first_not_of(" \n\t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \n\t");
    return text.substr(first, last - first + 1);
}

// Process handles by system call: Debian 12's <sys/pidfd.h> declares its wrappers without C linkage.
int openProcessHandle(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

void signalProcess(int pidfd, int sig)
{
    syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0);
}

} // namespace

// The running program. The reader thread drains its stderr (so it never blocks on a full pipe) until
// the program ends; its text is read only after the thread is joined.
struct CommandTunnel::Process {
    pid_t pid = -1;
    sys::FileDescriptor pidfd;
    sys::FileDescriptor stream;
    sys::FileDescriptor stderrRead;
    std::thread reader;
    bool signalled = false; // we ended it
    bool reaped = false;
    int status = 0;
    std::string stderrText; // written by the reader thread, read after join

    void readUntilExit()
    {
        char buffer[1024];
        bool stderrOpen = true;
        while (true) {
            pollfd fds[2] = { { pidfd.get(), POLLIN, 0 }, { stderrRead.get(), short(stderrOpen ? POLLIN : 0), 0 } };
            const int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (fds[1].revents) {
                const ssize_t got = read(stderrRead.get(), buffer, sizeof buffer);
                if (got > 0)
                    keep(buffer, size_t(got));
                else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    stderrOpen = false;
            }
            if (fds[0].revents)
                break;
        }
        // What it wrote just before it ended is still in the pipe (a child of its own may hold the pipe
        // open, so read only what is there).
        while (true) {
            const ssize_t got = read(stderrRead.get(), buffer, sizeof buffer);
            if (got <= 0)
                break;
            keep(buffer, size_t(got));
        }
    }

    void keep(const char* bytes, size_t size)
    {
        stderrText.append(bytes, size);
        if (stderrText.size() > keptStderr)
            stderrText.erase(0, stderrText.size() - keptStderr);
    }

    bool exited() const { return readableWithin(pidfd.get(), 0); }

    void signal(int sig)
    {
        signalled = true;
        signalProcess(pidfd.get(), sig);
    }

    // Ends the program unless it has ended (or ends within `graceMs`), waits for the reader, and reaps it.
    void end(int graceMs)
    {
        if (reaped)
            return;
        if (!readableWithin(pidfd.get(), graceMs)) {
            signal(SIGTERM);
            if (!readableWithin(pidfd.get(), termGraceMs))
                signal(SIGKILL);
        }
        if (reader.joinable())
            reader.join();
        // Whatever it left running in its session (a proxy command, say) goes with it. Its id cannot
        // have been reused: the program is not reaped yet.
        kill(-pid, SIGTERM);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        reaped = true;
    }
};

std::unique_ptr<CommandTunnel> CommandTunnel::start(const std::vector<std::string>& command, std::optional<Error>& error)
{
    if (command.empty()) {
        error = Error { Error::Kind::network, "no tunnel command" };
        return nullptr;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = Error { Error::Kind::network, systemError("socketpair", errno) };
        return nullptr;
    }
    sys::FileDescriptor ours(pair[0]), theirs(pair[1]);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = Error { Error::Kind::network, systemError("pipe", errno) };
        return nullptr;
    }
    sys::FileDescriptor stderrRead(pipeFds[0]), stderrWrite(pipeFds[1]);
    // The program gets a blocking stderr; only our end reads without waiting.
    fcntl(stderrWrite.get(), F_SETFL, fcntl(stderrWrite.get(), F_GETFL) & ~O_NONBLOCK);
    fcntl(ours.get(), F_SETFL, fcntl(ours.get(), F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stderrWrite.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : { SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD })
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A session of its own: no controlling terminal to prompt on, and no Ctrl+C of ours reaches it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        error = Error { Error::Kind::tunnel, systemError(command[0].c_str(), spawned) };
        return nullptr;
    }

    auto process = std::make_unique<Process>();
    process->pid = pid;
    process->pidfd.reset(openProcessHandle(pid));
    if (!process->pidfd) {
        const int code = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error = Error { Error::Kind::network, systemError("pidfd_open", code) };
        return nullptr;
    }
    process->stream = std::move(ours);
    process->stderrRead = std::move(stderrRead);
    try {
        process->reader = std::thread([p = process.get()] { p->readUntilExit(); });
    } catch (const std::system_error& e) {
        process->signal(SIGKILL);
        waitpid(pid, nullptr, 0);
        error = Error { Error::Kind::network, e.what() };
        return nullptr;
    }
    return std::unique_ptr<CommandTunnel>(new CommandTunnel(std::move(process)));
}

CommandTunnel::CommandTunnel(std::unique_ptr<Process> process)
    : m_process(std::move(process))
{
}

CommandTunnel::~CommandTunnel()
{
    m_process->stream.reset();
    m_process->end(0);
}

sys::FileDescriptor CommandTunnel::takeStream() { return std::move(m_process->stream); }

std::optional<Error> CommandTunnel::finish(bool stopping, std::optional<Error> streamError)
{
    Process& p = *m_process;
    p.stream.reset();
    // A stream that closed by itself usually means the program is ending; anything else means we end it.
    const bool streamClosed = streamError && streamError->kind == Error::Kind::closed;
    p.end(stopping || !streamClosed ? 0 : exitGraceMs);
    if (stopping)
        return streamError;
    const bool failedByItself = !p.signalled
        && ((WIFEXITED(p.status) && WEXITSTATUS(p.status) != 0) || WIFSIGNALED(p.status));
    const std::string words = tidied(p.stderrText);
    const bool plainEnd = !streamError || streamError->kind == Error::Kind::closed
        || streamError->kind == Error::Kind::timeout || streamError->kind == Error::Kind::network;
    if (failedByItself && plainEnd)
        return Error { Error::Kind::tunnel, words.empty() ? "it ended with an error" : words };
    return streamError;
}

} // namespace rfb
