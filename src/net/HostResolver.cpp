#include "net/HostResolver.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <netdb.h>
#include <thread>
#include <unordered_map>

// Pool threads are detached and keep this state alive themselves: a thread stuck in getaddrinfo must
// never hold up the destruction of the resolver, or the end of the program.
struct HostResolver::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> queue; // names waiting for a thread
    std::unordered_map<std::string, std::vector<Callback>> waiters; // queued or in progress, by name
    int maxThreads = 1;
    int threads = 0;
    int idleThreads = 0;

    static void work(std::shared_ptr<Shared> self)
    {
        std::unique_lock lock(self->mutex);
        for (;;) {
            ++self->idleThreads;
            self->wake.wait(lock, [&] { return !self->queue.empty(); });
            --self->idleThreads;
            const std::string host = std::move(self->queue.front());
            self->queue.pop_front();
            lock.unlock();
            std::vector<SocketAddress> addresses = tcpAddresses(host, AI_ADDRCONFIG);
            lock.lock();
            std::vector<Callback> callbacks = std::move(self->waiters[host]);
            self->waiters.erase(host);
            lock.unlock();
            for (Callback& callback : callbacks)
                callback(addresses);
            lock.lock();
        }
    }
};

HostResolver::HostResolver(int maxThreads)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->maxThreads = std::max(1, maxThreads);
}

HostResolver::~HostResolver() = default;

void HostResolver::resolve(const std::string& host, Callback done)
{
    std::lock_guard lock(m_shared->mutex);
    auto [entry, fresh] = m_shared->waiters.try_emplace(host);
    entry->second.push_back(std::move(done));
    if (!fresh)
        return;
    m_shared->queue.push_back(host);
    if (m_shared->idleThreads == 0 && m_shared->threads < m_shared->maxThreads) {
        ++m_shared->threads;
        std::thread(&Shared::work, m_shared).detach();
    }
    m_shared->wake.notify_one();
}
