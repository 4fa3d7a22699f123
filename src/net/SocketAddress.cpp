/*
 * Turns a host string into socket addresses through getaddrinfo. The lookup passes no service, so
 * addresses come back with port 0 and need setPort() before a connect.
 */
#include "net/SocketAddress.h"

#include <algorithm>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

void SocketAddress::setPort(int port)
{
    // The port sits in a different struct for each family; a default-constructed address has
    // family 0 and is left unchanged.
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(static_cast<uint16_t>(port));
    else if (family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(static_cast<uint16_t>(port));
}

std::vector<SocketAddress> tcpAddresses(const std::string& host, int flags)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0)
        return {};
    std::vector<SocketAddress> addresses;
    for (const addrinfo* info = list; info; info = info->ai_next) {
        if ((info->ai_family != AF_INET && info->ai_family != AF_INET6)
            || info->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.storage, info->ai_addr, info->ai_addrlen);
        address.length = info->ai_addrlen;
        // Compares all the bytes in use, so one IPv6 link-local address in two zones stays as two
        // entries.
        const bool seen = std::any_of(addresses.begin(), addresses.end(), [&](const SocketAddress& other) {
            return other.length == address.length
                && std::memcmp(&other.storage, &address.storage, address.length) == 0;
        });
        if (!seen)
            addresses.push_back(address);
    }
    freeaddrinfo(list);
    return addresses;
}

std::vector<SocketAddress> numericAddresses(const std::string& host)
{
    // With AI_NUMERICHOST getaddrinfo fails on a name instead of looking it up, which yields the
    // empty list.
    return tcpAddresses(host, AI_NUMERICHOST);
}
