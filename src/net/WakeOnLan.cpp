/*
 * Reads the machine's IPv4 interfaces and the kernel's ARP table, and broadcasts wake-up packets
 * over UDP. The subnets from localSubnets() limit which addresses learn() looks up, and one of
 * them tells send() which interface and broadcast address to use. Nothing is kept between calls:
 * interfaces and table are read afresh, so a hardware address has to be stored by the caller.
 */
#include "net/WakeOnLan.h"

#include "net/NeighbourTable.h"
#include "sys/FileDescriptor.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace WakeOnLan {

namespace {

constexpr std::uint16_t discardPort = 9;

} // namespace

MagicPacket magicPacket(const HardwareAddress& address)
{
    MagicPacket packet;
    std::fill_n(packet.begin(), 6, 0xFF);
    // The last copy, i = 15, starts at 6 + 90 = 96 and fills bytes 96 to 101, the end of the
    // array.
    for (int i = 0; i < 16; ++i)
        std::copy(address.begin(), address.end(), packet.begin() + 6 + 6 * i);
    return packet;
}

std::vector<Subnet> localSubnets()
{
    std::vector<Subnet> subnets;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return subnets;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the null checks come before the
        // family is read.
        if (!entry->ifa_addr || !entry->ifa_netmask || entry->ifa_addr->sa_family != AF_INET
            || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)))
            continue;
        Subnet subnet;
        subnet.own = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        subnet.netmask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr;
        subnet.broadcast.s_addr = subnet.own.s_addr | ~subnet.netmask.s_addr;
        subnet.interface = entry->ifa_name;
        subnets.push_back(std::move(subnet));
    }
    freeifaddrs(interfaces);
    return subnets;
}

std::optional<Subnet> localSubnetOf(in_addr address)
{
    for (Subnet& subnet : localSubnets())
        if (subnet.holds(address))
            return std::move(subnet);
    return std::nullopt;
}

std::optional<HardwareAddress> neighbourAddress(in_addr address)
{
    std::ifstream file("/proc/net/arp");
    const std::string table {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return neighbourEntry(table, address);
}

std::optional<HardwareAddress> learn(in_addr address, const std::vector<Subnet>& subnets)
{
    if (std::none_of(
            subnets.begin(), subnets.end(), [&](const Subnet& subnet) { return subnet.holds(address); }))
        return std::nullopt;
    return neighbourAddress(address);
}

bool send(const HardwareAddress& address, const Subnet& subnet, std::string* error)
{
    // Reads errno, so it has to run straight after the failed call, before anything else can
    // change it.
    const auto fail = [error](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    sys::FileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return fail("socket");
    // Without SO_BROADCAST, Linux refuses a sendto to a broadcast address with EACCES.
    const int on = 1;
    if (setsockopt(socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return fail("SO_BROADCAST");
    // The broadcast goes out of the subnet's own interface, whatever the routing table prefers; without
    // the privilege for that (EPERM), the routing table decides.
    if (setsockopt(socket.get(), SOL_SOCKET, SO_BINDTODEVICE, subnet.interface.c_str(),
            socklen_t(subnet.interface.size())) != 0
        && errno != EPERM)
        return fail("SO_BINDTODEVICE");
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(discardPort);
    target.sin_addr = subnet.broadcast;
    const MagicPacket packet = magicPacket(address);
    // Success means the kernel took the whole datagram; UDP gives no sign whether the host
    // received it or woke.
    if (::sendto(socket.get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&target),
            sizeof target)
        != ssize_t(packet.size()))
        return fail("sendto");
    return true;
}

} // namespace WakeOnLan
