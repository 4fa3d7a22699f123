#include "net/WakeOnLan.h"

#include "net/NeighbourTable.h"
#include "sys/FileDescriptor.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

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
    for (int i = 0; i < 16; ++i)
        std::copy(address.begin(), address.end(), packet.begin() + 6 + 6 * i);
    return packet;
}

namespace {

// Calls `each(own address, netmask, subnet)` for every IPv4 interface that is up and reaches other
// hosts at the link layer (not loopback, not point-to-point such as VPN tunnels).
template <typename Each> void forEachSubnet(Each each)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_netmask || entry->ifa_addr->sa_family != AF_INET
            || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)))
            continue;
        const in_addr own = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        const in_addr mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr;
        Subnet subnet;
        subnet.broadcast.s_addr = own.s_addr | ~mask.s_addr;
        subnet.interface = entry->ifa_name;
        if (!each(own, mask, subnet))
            break;
    }
    freeifaddrs(interfaces);
}

} // namespace

std::optional<Subnet> localSubnetOf(in_addr address)
{
    std::optional<Subnet> found;
    forEachSubnet([&](in_addr own, in_addr mask, const Subnet& subnet) {
        if ((own.s_addr & mask.s_addr) == (address.s_addr & mask.s_addr) && own.s_addr != address.s_addr)
            found = subnet;
        return !found;
    });
    return found;
}

std::vector<Subnet> localSubnets()
{
    std::vector<Subnet> subnets;
    forEachSubnet([&](in_addr, in_addr, const Subnet& subnet) {
        subnets.push_back(subnet);
        return true;
    });
    return subnets;
}

std::optional<HardwareAddress> neighbourAddress(in_addr address)
{
    std::ifstream file("/proc/net/arp");
    const std::string table {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return neighbourEntry(table, address);
}

std::optional<HardwareAddress> learn(in_addr address)
{
    if (!localSubnetOf(address))
        return std::nullopt;
    return neighbourAddress(address);
}

bool send(const HardwareAddress& address, const Subnet& subnet, std::string* error)
{
    const auto fail = [error](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    sys::FileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return fail("socket");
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
    if (::sendto(socket.get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&target),
            sizeof target)
        != ssize_t(packet.size()))
        return fail("sendto");
    return true;
}

} // namespace WakeOnLan
