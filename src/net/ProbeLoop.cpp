#include "net/ProbeLoop.h"

#include "net/NetLog.h"
#include "sys/EventFd.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/epoll.h>
#include <system_error>

namespace {

constexpr uint64_t wakeTag = 0;
constexpr int maxAddressesPerName = 2; // e.g. one IPv6 and one IPv4 address, tried at once
// Passes every few seconds that all run short of sockets say so in one line, not one each.
constexpr std::chrono::minutes starvationLogInterval {10};

uint64_t socketTag(uint64_t id, size_t slot)
{
    return id << 1 | slot;
}

// Some servers count every connection that ends before signing in against the host and lock it out
// after a few (TigerVNC: five). With delayed ACKs on from the start, the kernel holds back the last ACK of
// the handshake for up to 200 ms: the connection is up here, so the probe has its answer, but the server
// still sees a half-open one that never reaches its accept(), and the reset closes it unseen. A probe
// closed later than that has let the ACK go and is seen, as any connection is.
void withholdHandshakeAck(int fd)
{
    const int off = 0;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
}

void closeAbortively(sys::FileDescriptor& fd)
{
    // A probe sends nothing: reset instead of the FIN handshake, so frequent passes leave no sockets
    // behind in TIME_WAIT on either side.
    const linger reset {1, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    fd.reset();
}

std::string systemError(const char* call)
{
    return std::string(call) + ": " + std::strerror(errno);
}

// How much an outcome says about the host, for a name whose addresses fail differently.
int weight(ProbeResult::Outcome outcome)
{
    switch (outcome) {
    case ProbeResult::Outcome::refused:
        return 3;
    case ProbeResult::Outcome::noAnswer:
        return 2;
    case ProbeResult::Outcome::failed:
        return 1;
    default:
        return 0;
    }
}

void keepMoreTelling(std::optional<ProbeResult>& kept, ProbeResult result)
{
    if (!kept || weight(result.outcome) > weight(kept->outcome))
        kept = result;
}

} // namespace

// What other threads hand to the loop: new requests and the resolver's answers. Shared with the
// resolver's callbacks, which may outlive the loop.
struct ProbeLoop::Inbox {
    std::mutex mutex;
    std::deque<std::pair<Request, Clock::time_point>> requests; // with the time of their submit()
    std::deque<Resolved> resolved;
    bool stopping = false;
    std::optional<sys::EventFd> event;  // wakes the epoll loop; empty when the kernel gave none
    std::condition_variable changed;    // wakes the loop once epoll has failed

    // Only the push into an empty inbox wakes the loop: a non-empty one has a wake-up on its way,
    // since the loop empties the inbox in one go.
    bool isEmpty() const { return requests.empty() && resolved.empty(); }
    void wake()
    {
        changed.notify_one();
        if (event)
            event->signal();
    }
};

ProbeLoop::ProbeLoop(int socketBudget, Now now)
    : m_now(std::move(now))
    , m_inbox(std::make_shared<Inbox>())
    , m_socketBudget(std::max(maxAddressesPerName, socketBudget))
{
    try {
        m_inbox->event.emplace();
        m_epoll.reset(epoll_create1(EPOLL_CLOEXEC));
        if (!m_epoll)
            throw std::system_error(errno, std::generic_category(), "epoll_create1");
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = wakeTag;
        if (epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, m_inbox->event->fd(), &event) != 0)
            throw std::system_error(errno, std::generic_category(), "epoll_ctl");
    } catch (const std::system_error& error) {
        m_failure = error.what();
        m_failureError = error.code().value();
    }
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
}

void ProbeLoop::submit(Request request)
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_inbox->mutex);
        wasEmpty = m_inbox->isEmpty();
        m_inbox->requests.emplace_back(std::move(request), m_now());
    }
    if (wasEmpty)
        m_inbox->wake();
}

void ProbeLoop::clockMoved()
{
    m_inbox->wake();
}

void ProbeLoop::run()
{
    const bool stopped = m_failure.empty() && runEpoll();
    while (!m_probes.empty()) {
        const auto& [id, probe] = *m_probes.begin();
        finish(id, stopped ? outOfTime(probe) : ProbeResult {ProbeResult::Outcome::failed, m_failureError});
    }
    if (!stopped) {
        qCWarning(netLog, "Reachability checks cannot run (%s); every service counts as not answering.",
            m_failure.c_str());
        answerFailedUntilStopped();
    }
}

bool ProbeLoop::runEpoll()
{
    constexpr int batch = 256;
    epoll_event events[batch];
    bool stopping = false;
    while (!stopping) {
        const int count = epoll_wait(m_epoll.get(), events, batch, waitMilliseconds());
        if (count < 0 && errno != EINTR) {
            m_failureError = errno;
            m_failure = systemError("epoll_wait");
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == wakeTag)
                m_inbox->event->drain();
            else
                onSocketEvent(events[i].data.u64, events[i].events);
        }
        takeInbox(stopping);
        expireDeadlines();
        admitWaiting();
    }
    return true;
}

// Without a working epoll set nothing can be probed, but every caller still gets its one answer.
void ProbeLoop::answerFailedUntilStopped()
{
    std::unique_lock lock(m_inbox->mutex);
    for (;;) {
        m_inbox->changed.wait(lock, [&] { return m_inbox->stopping || !m_inbox->requests.empty(); });
        auto requests = std::exchange(m_inbox->requests, {});
        m_inbox->resolved.clear();
        const bool stopping = m_inbox->stopping;
        lock.unlock();
        for (auto& [request, submitted] : requests)
            request.done({ProbeResult::Outcome::failed, m_failureError});
        if (stopping)
            return;
        lock.lock();
    }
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
        if (request.port < 1 || request.port > 65535) {
            request.done({ProbeResult::Outcome::failed, EINVAL});
            continue;
        }
        // A text with ":" that is no IPv6 literal is no host name either: no resolver is asked.
        if (request.host.empty() || (numeric.empty() && request.host.find(':') != std::string::npos)) {
            request.done({ProbeResult::Outcome::nameNotFound});
            continue;
        }
        const uint64_t id = m_nextId++;
        Probe& probe = m_probes[id];
        probe.done = std::move(request.done);
        probe.host = std::move(request.host);
        probe.numeric = std::move(numeric);
        probe.port = static_cast<int>(request.port);
        probe.deadline = m_deadlines.emplace(submitted + request.timeout, id);
        m_waiting.insert(m_waiting.end(), id);
    }
    for (Resolved& answer : resolved) {
        const auto lookup = m_lookups.find(answer.host);
        if (lookup == m_lookups.end())
            continue;
        const std::vector<uint64_t> ids = std::move(lookup->second);
        m_lookups.erase(lookup);
        if (answer.addresses.size() > maxAddressesPerName)
            answer.addresses.resize(maxAddressesPerName);
        for (const uint64_t id : ids) {
            Probe& probe = m_probes.at(id);
            probe.resolving = false;
            connectTo(id, probe, answer.addresses);
        }
    }
}

void ProbeLoop::admitWaiting()
{
    while (!m_waiting.empty()) {
        const uint64_t id = *m_waiting.begin();
        Probe& probe = m_probes.at(id);
        const int needed = probe.numeric.empty() ? maxAddressesPerName : 1;
        if (m_socketsInUse + needed > m_socketBudget)
            return;
        m_waiting.erase(m_waiting.begin());
        probe.waitingForSockets = false;
        startProbe(id, probe);
    }
}

// A name reserves sockets for its first addresses until the resolver says how many it has.
void ProbeLoop::startProbe(uint64_t id, Probe& probe)
{
    probe.reservedSockets = probe.numeric.empty() ? maxAddressesPerName : 1;
    m_socketsInUse += probe.reservedSockets;
    if (!probe.numeric.empty()) {
        connectTo(id, probe, probe.numeric);
        return;
    }
    probe.resolving = true;
    auto [lookup, fresh] = m_lookups.try_emplace(probe.host);
    lookup->second.push_back(id);
    if (!fresh)
        return;
    std::weak_ptr<Inbox> inbox = m_inbox;
    m_resolver.resolve(probe.host, [inbox, host = probe.host](std::vector<SocketAddress> resolved) {
        const std::shared_ptr<Inbox> target = inbox.lock();
        if (!target)
            return;
        bool wasEmpty;
        {
            std::lock_guard lock(target->mutex);
            wasEmpty = target->isEmpty();
            target->resolved.push_back({host, std::move(resolved)});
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
        sys::FileDescriptor fd(socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
        if (!fd) {
            keepMoreTelling(probe.failure, {ProbeResult::Outcome::failed, errno});
            continue;
        }
        withholdHandshakeAck(fd.get());
        if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
            probe.sockets.push_back(std::move(fd));
            finish(id, {ProbeResult::Outcome::answered});
            return;
        }
        if (errno != EINPROGRESS) {
            keepMoreTelling(probe.failure, ProbeResult::fromConnectError(errno));
            continue;
        }
        epoll_event event {};
        event.events = EPOLLOUT;
        event.data.u64 = socketTag(id, probe.sockets.size());
        // An attempt the epoll set cannot watch (out of kernel memory or watches) counts as failed.
        if (epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, fd.get(), &event) != 0) {
            keepMoreTelling(probe.failure, {ProbeResult::Outcome::failed, errno});
            continue;
        }
        probe.sockets.push_back(std::move(fd));
        ++probe.attemptsLeft;
    }
    if (probe.attemptsLeft == 0)
        finish(id, probe.failure.value_or(ProbeResult {ProbeResult::Outcome::nameNotFound}));
}

void ProbeLoop::onSocketEvent(uint64_t tag, uint32_t events)
{
    const uint64_t id = tag >> 1;
    const auto it = m_probes.find(id);
    if (it == m_probes.end())
        return;
    Probe& probe = it->second;
    const int fd = probe.sockets.at(tag & 1).get();
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0 && (events & EPOLLOUT) && !(events & (EPOLLERR | EPOLLHUP))) {
        finish(id, {ProbeResult::Outcome::answered});
        return;
    }
    epoll_ctl(m_epoll.get(), EPOLL_CTL_DEL, fd, nullptr);
    attemptFailed(id, probe, ProbeResult::fromConnectError(error != 0 ? error : ECONNRESET));
}

void ProbeLoop::attemptFailed(uint64_t id, Probe& probe, ProbeResult why)
{
    keepMoreTelling(probe.failure, why);
    if (--probe.attemptsLeft == 0 && !probe.resolving)
        finish(id, *probe.failure);
}

ProbeResult ProbeLoop::outOfTime(const Probe& probe)
{
    std::optional<ProbeResult> result = probe.failure;
    if (probe.attemptsLeft > 0 || probe.resolving || probe.waitingForSockets)
        keepMoreTelling(result, {ProbeResult::Outcome::noAnswer});
    return result.value_or(ProbeResult {ProbeResult::Outcome::noAnswer});
}

void ProbeLoop::expireDeadlines()
{
    const Clock::time_point now = m_now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        const uint64_t id = m_deadlines.begin()->second;
        const bool saidLately = m_saidWhyProbesStarve && now - *m_saidWhyProbesStarve < starvationLogInterval;
        if (m_probes.at(id).waitingForSockets && !saidLately) {
            qCWarning(netLog,
                "Only %d reachability probes can be open at once under the open-file limit; those that "
                "found no free socket within their time limit count as not answering.",
                m_socketBudget);
            m_saidWhyProbesStarve = now;
        }
        finish(id, outOfTime(m_probes.at(id)));
    }
}

void ProbeLoop::finish(uint64_t id, ProbeResult result)
{
    const auto it = m_probes.find(id);
    Probe probe = std::move(it->second);
    m_probes.erase(it);
    m_deadlines.erase(probe.deadline);
    m_waiting.erase(id);
    if (probe.resolving) {
        const auto lookup = m_lookups.find(probe.host);
        std::erase(lookup->second, id); // the lookup itself goes on, for the next probe of the name
    }
    for (sys::FileDescriptor& fd : probe.sockets)
        closeAbortively(fd); // closing also takes it out of the epoll set
    m_socketsInUse -= probe.reservedSockets;
    probe.done(result);
}

int ProbeLoop::waitMilliseconds() const
{
    if (m_deadlines.empty())
        return -1;
    const auto left = m_deadlines.begin()->first - m_now();
    if (left <= Clock::duration::zero())
        return 0;
    // Round up, so the loop never wakes just before a deadline and spins.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
