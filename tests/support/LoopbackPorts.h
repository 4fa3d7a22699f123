#pragma once
// TCP ports on a loopback address that behave like the three cases a probe meets: one that accepts,
// one that refuses, and one that drops SYNs (a listener whose accept queue is full, so the kernel
// ignores new SYNs and the caller waits, as behind a firewall that drops packets). Plain POSIX, for
// tests and benchmarks alike; every socket is closed with its object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackSocket {
public:
    LoopbackSocket() = default;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    ~LoopbackSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int port() const { return m_port; }

protected:
    // Binds a TCP socket to address:port (port 0 picks a free one); IPv4 or IPv6 by the address text.
    bool bindTo(const std::string& address, int port)
    {
        sockaddr_storage storage {};
        socklen_t length = 0;
        if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v4;
        } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
                   inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v6;
        } else {
            return false;
        }
        m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        socklen_t size = length;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &size);
        m_port = ntohs(storage.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                                    : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
        return true;
    }

    int m_fd = -1;
    int m_port = 0;
};

// Accepts connections (they wait in its queue until accepted).
class ListeningPort : public LoopbackSocket {
public:
    explicit ListeningPort(const std::string& address = "127.0.0.1", int port = 0)
    {
        if (bindTo(address, port) && ::listen(m_fd, 4096) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
};

// Bound but not listening: the port is ours, and connections to it are refused.
class RefusingPort : public LoopbackSocket {
public:
    explicit RefusingPort(const std::string& address = "127.0.0.1", int port = 0) { bindTo(address, port); }
};

// Listening with a backlog of 0 and one connection that is never accepted: the accept queue is full,
// and the kernel drops every further SYN.
class DroppingPort : public LoopbackSocket {
public:
    explicit DroppingPort(const std::string& address = "127.0.0.1", int port = 0)
    {
        if (!bindTo(address, port) || ::listen(m_fd, 0) != 0 || !fill()) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DroppingPort()
    {
        if (m_filler >= 0)
            ::close(m_filler);
    }

private:
    bool fill()
    {
        sockaddr_storage storage {};
        socklen_t length = sizeof storage;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &length);
        m_filler = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr*>(&storage), length) == 0;
    }

    int m_filler = -1;
};
