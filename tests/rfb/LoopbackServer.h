#pragma once
// A scripted RFB server on 127.0.0.1 for transport tests: it accepts one client on a thread of its own,
// runs the test's script with that socket and hangs up when the script returns. Destroying it joins.
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rfbtest {

class LoopbackClient {
public:
    explicit LoopbackClient(int fd) : m_fd(fd) { }
    // False when the peer went away before it took everything.
    bool send(const std::vector<uint8_t>& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // Reads and forgets what the peer has sent so far, without waiting.
    void discardWaiting() const
    {
        uint8_t buffer[4096];
        while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) { }
    }
    // Exactly n bytes, or fewer when the peer closed or nothing came for `timeout`.
    std::vector<uint8_t> receive(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::vector<uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p { m_fd, POLLIN, 0 };
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
                break;
            uint8_t buffer[4096];
            const ssize_t got = ::recv(m_fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0)
                break;
            out.insert(out.end(), buffer, buffer + got);
        }
        return out;
    }
    // True when the client closed its end within `timeout`.
    bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p { m_fd, POLLIN, 0 };
            if (poll(&p, 1, 50) > 0) {
                uint8_t b;
                if (::recv(m_fd, &b, 1, 0) <= 0)
                    return true;
            }
        }
        return false;
    }

private:
    int m_fd;
};

class LoopbackServer {
public:
    using Script = std::function<void(const LoopbackClient&)>;

    explicit LoopbackServer(Script script, int backlog = 1)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listener, backlog);
        socklen_t length = sizeof a;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length);
        m_port = ntohs(a.sin_port);
        if (!script)
            return; // a listener that never accepts
        if (pipe(m_stopPipe) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe"); // no way to stop the thread
        m_thread = std::thread([this, script = std::move(script)] {
            pollfd p[2] = { { m_listener, POLLIN, 0 }, { m_stopPipe[0], POLLIN, 0 } };
            if (poll(p, 2, 30000) <= 0 || p[1].revents)
                return;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            script(LoopbackClient(client));
            close(client); // the script's end is the server hanging up
        });
    }
    ~LoopbackServer()
    {
        join();
        close(m_listener);
    }
    // Waits for the script to end (stopping a wait for a client that never came); afterwards the test
    // may read what the script recorded.
    void join()
    {
        if (!m_thread.joinable())
            return;
        [[maybe_unused]] auto w = write(m_stopPipe[1], "x", 1);
        m_thread.join();
        close(m_stopPipe[0]);
        close(m_stopPipe[1]);
    }
    uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    int m_stopPipe[2] = { -1, -1 };
    uint16_t m_port = 0;
    std::thread m_thread;
};

} // namespace rfbtest
