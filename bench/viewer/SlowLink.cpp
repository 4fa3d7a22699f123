/*
 * Carries IP packets between two network namespaces through user space, slowing them on the way.
 * Starting it creates a TUN device in the caller's namespace, moves the calling thread into a new
 * one for the second device, brings it back and launches the relay thread. That thread alone reads
 * packets from either device, stamps each with a due time and writes it to the other device once
 * that has come. Destruction wakes it through a pipe and joins it before closing the descriptors
 * it uses.
 */
#include "SlowLink.h"

#include "support/SpawnedProcess.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int openTun(const char* name)
{
    // Non-blocking, because take() reads until the device has nothing left and would otherwise
    // hang there.
    const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    ifreq request {};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(fd, TUNSETIFF, &request) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Acts on the namespace the calling thread is in, so it must run before that thread moves on. A
// new namespace starts with its loopback down, hence the last command.
bool configure(const char* device, const char* local, const char* peer)
{
    return runSpawned("ip", {"addr", "add", local, "peer", peer, "dev", device}) == 0
        && runSpawned("ip", {"link", "set", device, "up"}) == 0 && runSpawned("ip", {"link", "set", "lo", "up"}) == 0;
}

struct Packet {
    Clock::time_point due;
    std::vector<uint8_t> bytes;
};

// One direction: packets leave one after the other at the rate, then travel for the delay.
struct Direction {
    int from = -1, to = -1;
    std::deque<Packet> queue;
    Clock::time_point lineFree {};

    void take(double bytesPerSecond, std::chrono::microseconds delay)
    {
        uint8_t buffer[65536];
        while (true) {
            const ssize_t n = read(from, buffer, sizeof buffer);
            if (n <= 0)
                return;
            // Reading goes on when full, so the device is still drained; a dropped packet takes no
            // line time.
            if (queue.size() >= 1000)
                continue; // dropped at the tail
            const Clock::time_point now = Clock::now();
            const auto onTheLine = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(double(n) / bytesPerSecond));
            // An idle line starts from now, a busy one from the end of the previous packet. At
            // 2,500,000 bytes/s, 1500 bytes take 0.6 ms: two packets arriving together at 0 with a
            // 20 ms delay are due at 20.6 and 21.2 ms.
            lineFree = std::max(lineFree, now) + onTheLine;
            queue.push_back({lineFree + delay, std::vector<uint8_t>(buffer, buffer + n)});
        }
    }
    void deliver()
    {
        const Clock::time_point now = Clock::now();
        // Due times never decrease within a queue, so looking at the front is enough.
        while (!queue.empty() && queue.front().due <= now) {
            (void)!write(to, queue.front().bytes.data(), queue.front().bytes.size());
            queue.pop_front();
        }
    }
};

} // namespace

bool SlowLink::start(double bitsPerSecond, std::chrono::microseconds oneWayDelay, std::string* error)
{
    m_bytesPerSecond = bitsPerSecond / 8;
    m_delay = oneWayDelay;
    // Namespaces belong to threads; this handle, taken before unshare, is the way back.
    m_homeNs = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    m_clientTun = openTun("twlink0");
    if (m_homeNs < 0 || m_clientTun < 0 || !configure("twlink0", clientAddress, serverAddress)) {
        *error = std::string("no TUN device in this namespace: ") + std::strerror(errno);
        return false;
    }
    if (unshare(CLONE_NEWNET) != 0) {
        *error = std::string("no network namespace for the server: ") + std::strerror(errno);
        return false;
    }
    m_serverNs = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    m_serverTun = openTun("twlink1");
    const bool ok = m_serverTun >= 0 && configure("twlink1", serverAddress, clientAddress);
    // Runs on failure too, or the caller would be left in the server's namespace.
    leaveServer();
    if (!ok || pipe2(m_stop, O_CLOEXEC) != 0) {
        *error = "the server's side of the link could not be set up";
        return false;
    }
    m_relay = std::thread([this] { relay(); });
    return true;
}

void SlowLink::enterServer()
{
    (void)!setns(m_serverNs, CLONE_NEWNET);
}

void SlowLink::leaveServer()
{
    (void)!setns(m_homeNs, CLONE_NEWNET);
}

void SlowLink::relay()
{
    Direction up, down;
    up.from = down.to = m_clientTun;
    up.to = down.from = m_serverTun;
    while (true) {
        int timeout = -1;
        for (const Direction* d : {&up, &down})
            if (!d->queue.empty()) {
                const auto wait = std::chrono::ceil<std::chrono::microseconds>(d->queue.front().due - Clock::now());
                // Rounded up, so poll doesn't wake early and spin: 300 µs left gives 1 ms, an
                // overdue packet 0.
                const int ms = int(std::max<int64_t>(0, (wait.count() + 999) / 1000));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        pollfd fds[3] = {{m_clientTun, POLLIN, 0}, {m_serverTun, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(fds, 3, timeout) < 0 && errno != EINTR)
            return;
        if (fds[2].revents)
            return;
        if (fds[0].revents & POLLIN)
            up.take(m_bytesPerSecond, m_delay);
        if (fds[1].revents & POLLIN)
            down.take(m_bytesPerSecond, m_delay);
        up.deliver();
        down.deliver();
    }
}

SlowLink::~SlowLink()
{
    if (m_relay.joinable()) {
        (void)!write(m_stop[1], "x", 1);
        m_relay.join();
    }
    for (int fd : {m_clientTun, m_serverTun, m_homeNs, m_serverNs, m_stop[0], m_stop[1]})
        if (fd >= 0)
            close(fd);
}
