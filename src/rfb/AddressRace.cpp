/*
 * Connects to several addresses with staggered, overlapping attempts and returns the first socket
 * that succeeds. Addresses are first reordered so that the families alternate, then a single loop
 * either starts the next attempt or polls those under way. A new attempt starts when none is
 * pending, when the delay since the last one has passed, or as soon as one fails. The wake
 * descriptor and the deadline end the wait early.
 */
#include "rfb/AddressRace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace rfb {

namespace {

using Clock = std::chrono::steady_clock;

Error connectError(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return { Error::Kind::connectionRefused, {} };
    case ETIMEDOUT:
        return { Error::Kind::timeout, {} };
    default:
        return { Error::Kind::network, std::strerror(error) };
    }
}

int millisecondsUntil(Clock::time_point when)
{
    // Rounding up matters: 0.4 ms left becomes 1, where rounding down would give 0 and make poll
    // spin until the time came. Past times give 0, and the upper bound keeps the value within an
    // int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1 << 30));
}

} // namespace

std::vector<const addrinfo*> interleavedByFamily(const addrinfo* list)
{
    std::vector<const addrinfo*> first, other;
    // The first entry's family leads and order within a family is kept: A1 A2 B1 becomes A1 B1 A2.
    // A null list skips the loop, so its family is never read, and gives an empty result.
    for (const addrinfo* a = list; a; a = a->ai_next)
        (a->ai_family == list->ai_family ? first : other).push_back(a);
    std::vector<const addrinfo*> order;
    for (size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size())
            order.push_back(first[i]);
        if (i < other.size())
            order.push_back(other[i]);
    }
    return order;
}

TcpConnectResult raceConnections(const std::vector<const addrinfo*>& addresses, int wakeFd,
                                 Clock::time_point deadline)
{
    // This stays the answer when the address list is empty; otherwise the latest failure replaces
    // it.
    Error last { Error::Kind::hostNotFound, {} };
    std::vector<sys::FileDescriptor> attempts;
    size_t next = 0;
    auto nextStart = Clock::now();
    while (true) {
        if (next < addresses.size() && (attempts.empty() || Clock::now() >= nextStart)) {
            const addrinfo* a = addresses[next++];
            sys::FileDescriptor fd(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
            if (!fd) {
                last = connectError(errno);
                continue;
            }
            if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) == 0)
                return { std::move(fd), std::nullopt };
            // EINPROGRESS is the normal answer of a non-blocking connect. Other errors fail this
            // address at once, and the loop goes on without setting a new delay.
            if (errno != EINPROGRESS) {
                last = connectError(errno);
                continue;
            }
            attempts.push_back(std::move(fd));
            nextStart = Clock::now() + connectionAttemptDelay;
            continue;
        }
        // Reached only after every address was tried, since an empty list of attempts starts the
        // next one above.
        if (attempts.empty())
            return { {}, last };
        if (Clock::now() >= deadline)
            return { {}, Error { Error::Kind::timeout, {} } };

        std::vector<pollfd> fds;
        for (const sys::FileDescriptor& fd : attempts)
            fds.push_back({ fd.get(), POLLOUT, 0 });
        fds.push_back({ wakeFd, POLLIN, 0 });
        // While addresses remain, poll must also wake to start the next one; after that only the
        // deadline limits it.
        const auto wakeUp = next < addresses.size() ? std::min(deadline, nextStart) : deadline;
        const int n = poll(fds.data(), fds.size(), millisecondsUntil(wakeUp));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return { {}, Error { Error::Kind::network, std::string("poll: ") + std::strerror(errno) } };
        // Checked before the sockets, so a wake-up wins even over a connection that completed in
        // the same poll.
        if (fds.back().revents)
            return {};
        // Going backwards keeps the indexes of attempts and fds aligned, since an erase moves only
        // entries already visited.
        for (size_t i = attempts.size(); i-- > 0;) {
            if (!fds[i].revents)
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            // Writability only says that the connect has ended; SO_ERROR tells how, with 0 for
            // connected.
            if (getsockopt(attempts[i].get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            if (error == 0)
                return { std::move(attempts[i]), std::nullopt };
            last = connectError(error);
            attempts.erase(attempts.begin() + ptrdiff_t(i));
            nextStart = Clock::now(); // a failed attempt hands over to the next at once
        }
    }
}

} // namespace rfb
