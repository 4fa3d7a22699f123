#include "net/HostResolver.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netdb.h>
#include <thread>
#include <utility>

namespace {

// How long a thread without work stays for the next lookup.
constexpr std::chrono::seconds idleLifetime {10};

} // namespace

// Pool threads are detached and keep this state alive themselves: a thread stuck in getaddrinfo must
// never hold up the destruction of the resolver, or the end of the program.
struct HostResolver::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::string, Callback>> queue; // lookups waiting for a thread
    int maxThreads = 1;
    int threads = 0;
    int idleThreads = 0;

    static void work(std::shared_ptr<Shared> self)
    {
        std::unique_lock lock(self->mutex);
        for (;;) {
            ++self->idleThreads;
            const bool gotWork = self->wake.wait_for(lock, idleLifetime, [&] { return !self->queue.empty(); });
            --self->idleThreads;
            if (!gotWork) {
                --self->threads;
                return;
            }
            auto [host, done] = std::move(self->queue.front());
            self->queue.pop_front();
            lock.unlock();
            done(tcpAddresses(host, AI_ADDRCONFIG));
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
    m_shared->queue.emplace_back(host, std::move(done));
    if (m_shared->idleThreads < static_cast<int>(m_shared->queue.size()) && m_shared->threads < m_shared->maxThreads) {
        ++m_shared->threads;
        std::thread(&Shared::work, m_shared).detach();
    }
    m_shared->wake.notify_one();
}
