#include "net/ProbeLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr uint64_t wakeTag = 0;
constexpr int maxAddressesPerName = 2; // e.g. one IPv6 and one IPv4 address, tried at once

uint64_t socketTag(uint64_t id, size_t slot)
{
    return id << 1 | slot;
}

void closeAbortively(int fd)
{
    // A probe sends nothing: reset instead of the FIN handshake, so frequent passes leave no sockets
    // behind in TIME_WAIT on either side.
    const linger reset {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
}

} // namespace

// What other threads hand to the loop: new requests and the resolver's answers. Shared with the
// resolver's callbacks, which may outlive the loop.
struct ProbeLoop::Inbox {
    std::mutex mutex;
    std::deque<std::pair<Request, Clock::time_point>> requests; // with the time of their submit()
    std::deque<Resolved> resolved;
    bool stopping = false;
    int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    ~Inbox() { close(wakeFd); }
    // Only the push into an empty inbox wakes the loop: a non-empty one has a wake-up on its way,
    // since the loop empties the inbox in one go.
    bool isEmpty() const { return requests.empty() && resolved.empty(); }
    void wake() const
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
    }
};

ProbeLoop::ProbeLoop(int socketBudget)
    : m_inbox(std::make_shared<Inbox>())
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_socketBudget(std::max(maxAddressesPerName, socketBudget))
{
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = wakeTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_inbox->wakeFd, &event);
    m_thread = std::thread(&ProbeLoop::run, this);
}

ProbeLoop::~ProbeLoop()
{
    {
        std::lock_guard lock(m_inbox->mutex);
        m_inbox->stopping = true;
    }
    m_inbox->wake();
    m_thread.join();
    close(m_epoll);
}

void ProbeLoop::submit(Request request)
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_inbox->mutex);
        wasEmpty = m_inbox->isEmpty();
        m_inbox->requests.emplace_back(std::move(request), Clock::now());
    }
    if (wasEmpty)
        m_inbox->wake();
}

void ProbeLoop::run()
{
    constexpr int batch = 256;
    epoll_event events[batch];
    bool stopping = false;
    while (!stopping) {
        const int count = epoll_wait(m_epoll, events, batch, waitMilliseconds());
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == wakeTag) {
                uint64_t ignored;
                [[maybe_unused]] const ssize_t read = ::read(m_inbox->wakeFd, &ignored, sizeof ignored);
            } else {
                onSocketEvent(events[i].data.u64, events[i].events);
            }
        }
        takeInbox(stopping);
        expireDeadlines();
        admitWaiting();
    }
    while (!m_probes.empty())
        finish(m_probes.begin()->first, false);
    for (Waiting& waiting : m_waiting)
        waiting.request.done(false);
    m_waiting.clear();
}

void ProbeLoop::takeInbox(bool& stopping)
{
    std::deque<std::pair<Request, Clock::time_point>> requests;
    std::deque<Resolved> resolved;
    {
        std::lock_guard lock(m_inbox->mutex);
        requests.swap(m_inbox->requests);
        resolved.swap(m_inbox->resolved);
        stopping = m_inbox->stopping;
    }
    for (auto& [request, submitted] : requests) {
        std::vector<SocketAddress> numeric;
        if (request.port >= 1 && request.port <= 65535)
            numeric = numericAddresses(request.host);
        // A text with ":" that is no IPv6 literal is no host name either: no resolver is asked.
        const bool hopeless = request.port < 1 || request.port > 65535 || request.host.empty()
            || (numeric.empty() && request.host.find(':') != std::string::npos);
        if (hopeless)
            request.done(false);
        else
            m_waiting.push_back({std::move(request), submitted, std::move(numeric)});
    }
    for (Resolved& answer : resolved) {
        const auto it = m_probes.find(answer.id);
        if (it == m_probes.end())
            continue; // its deadline passed while the resolver was busy
        Probe& probe = it->second;
        probe.resolving = false;
        if (answer.addresses.size() > maxAddressesPerName)
            answer.addresses.resize(maxAddressesPerName);
        connectTo(answer.id, probe, answer.addresses);
    }
}

void ProbeLoop::admitWaiting()
{
    while (!m_waiting.empty()) {
        const int needed = m_waiting.front().numeric.empty() ? maxAddressesPerName : 1;
        if (m_socketsInUse + needed > m_socketBudget) {
            // Those that arrived since the last time the budget ran out now wait, too.
            for (auto it = m_waiting.rbegin(); it != m_waiting.rend() && !it->waitedForSockets; ++it)
                it->waitedForSockets = true;
            return;
        }
        Waiting waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        const Clock::time_point start = waiting.waitedForSockets ? Clock::now() : waiting.submitted;
        startProbe(std::move(waiting.request), std::move(waiting.numeric), start);
    }
}

// A name reserves sockets for its first addresses until the resolver says how many it has.
void ProbeLoop::startProbe(Request request, std::vector<SocketAddress> numeric, Clock::time_point start)
{
    const uint64_t id = m_nextId++;
    Probe& probe = m_probes[id];
    probe.done = std::move(request.done);
    probe.port = static_cast<int>(request.port);
    probe.reservedSockets = numeric.empty() ? maxAddressesPerName : 1;
    m_socketsInUse += probe.reservedSockets;
    probe.deadline = m_deadlines.emplace(start + request.timeout, id);

    if (!numeric.empty()) {
        connectTo(id, probe, numeric);
        return;
    }
    probe.resolving = true;
    std::weak_ptr<Inbox> inbox = m_inbox;
    m_resolver.resolve(request.host, [inbox, id](std::vector<SocketAddress> resolved) {
        const std::shared_ptr<Inbox> target = inbox.lock();
        if (!target)
            return;
        bool wasEmpty;
        {
            std::lock_guard lock(target->mutex);
            wasEmpty = target->isEmpty();
            target->resolved.push_back({id, std::move(resolved)});
        }
        if (wasEmpty)
            target->wake();
    });
}

void ProbeLoop::connectTo(uint64_t id, Probe& probe, const std::vector<SocketAddress>& addresses)
{
    // Give back the sockets this probe reserved but does not need.
    const int needed = std::min<int>(probe.reservedSockets, static_cast<int>(addresses.size()));
    m_socketsInUse -= probe.reservedSockets - needed;
    probe.reservedSockets = needed;

    for (int slot = 0; slot < needed; ++slot) {
        SocketAddress address = addresses[slot];
        address.setPort(probe.port);
        const int fd = socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0)
            continue;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
            probe.sockets.push_back(fd);
            finish(id, true);
            return;
        }
        if (errno != EINPROGRESS) {
            close(fd);
            continue;
        }
        epoll_event event {};
        event.events = EPOLLOUT;
        event.data.u64 = socketTag(id, probe.sockets.size());
        probe.sockets.push_back(fd);
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
        ++probe.attemptsLeft;
    }
    if (probe.attemptsLeft == 0)
        finish(id, false);
}

void ProbeLoop::onSocketEvent(uint64_t tag, uint32_t events)
{
    const uint64_t id = tag >> 1;
    const auto it = m_probes.find(id);
    if (it == m_probes.end())
        return;
    Probe& probe = it->second;
    const int fd = probe.sockets.at(tag & 1);
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0 && (events & EPOLLOUT) && !(events & (EPOLLERR | EPOLLHUP))) {
        finish(id, true);
        return;
    }
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    attemptFailed(id, probe);
}

void ProbeLoop::attemptFailed(uint64_t id, Probe& probe)
{
    if (--probe.attemptsLeft == 0 && !probe.resolving)
        finish(id, false);
}

void ProbeLoop::expireDeadlines()
{
    const Clock::time_point now = Clock::now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now)
        finish(m_deadlines.begin()->second, false);
}

void ProbeLoop::finish(uint64_t id, bool reachable)
{
    const auto it = m_probes.find(id);
    Probe probe = std::move(it->second);
    m_probes.erase(it);
    m_deadlines.erase(probe.deadline);
    for (int fd : probe.sockets)
        closeAbortively(fd); // closing also takes it out of the epoll set
    m_socketsInUse -= probe.reservedSockets;
    probe.done(reachable);
}

int ProbeLoop::waitMilliseconds() const
{
    if (m_deadlines.empty())
        return -1;
    const auto left = m_deadlines.begin()->first - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Round up, so the loop never wakes just before a deadline and spins.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
