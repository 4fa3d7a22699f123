#pragma once
// One resolved address as the socket calls take it.
#include <string>
#include <sys/socket.h>
#include <vector>

struct SocketAddress {
    sockaddr_storage storage {};
    socklen_t length = 0;

    int family() const { return storage.ss_family; }
    void setPort(int port);
};

// The addresses getaddrinfo gave for a TCP endpoint, in its order, without duplicates.
std::vector<SocketAddress> tcpAddresses(const std::string& host, int flags);

// The address of a numeric host (IPv4, IPv6 with an optional "%zone"), without asking any resolver;
// empty when the host is not numeric.
std::vector<SocketAddress> numericAddresses(const std::string& host);
