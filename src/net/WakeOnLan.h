#pragma once
// Wake-on-LAN for Macs on this computer's own IPv4 subnets: learning a Mac's hardware address from the
// kernel's neighbour table while it answers, and sending the magic packet to the subnet's broadcast
// address when it sleeps.
#include "model/WakeAddress.h"

#include <netinet/in.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace WakeOnLan {

using MagicPacket = std::array<std::uint8_t, 102>;

// Six 0xFF bytes, then the hardware address sixteen times.
MagicPacket magicPacket(const HardwareAddress& address);

struct Subnet {
    in_addr own {}; // this computer's address on it
    in_addr netmask {};
    in_addr broadcast {};
    std::string interface;

    // Whether `address` is another host on this subnet.
    bool holds(in_addr address) const
    {
        return (own.s_addr & netmask.s_addr) == (address.s_addr & netmask.s_addr)
            && own.s_addr != address.s_addr;
    }
};

// The subnets of this computer's IPv4 interfaces that are up and reach other hosts at the link layer
// (not loopback, not point-to-point such as VPN tunnels).
std::vector<Subnet> localSubnets();

// The one of them that holds `address`.
std::optional<Subnet> localSubnetOf(in_addr address);

// The neighbour table's complete entry for `address`, if the kernel has one.
std::optional<HardwareAddress> neighbourAddress(in_addr address);

// What the neighbour table says of a Mac that has just answered at `address`: its hardware address,
// where the address lies in one of `subnets` (this computer's, looked up once for many Macs).
std::optional<HardwareAddress> learn(in_addr address, const std::vector<Subnet>& subnets);

// Sends the magic packet to UDP port 9 of `subnet`'s broadcast address. False with `error` set when
// the packet could not be sent.
bool send(const HardwareAddress& address, const Subnet& subnet, std::string* error);

} // namespace WakeOnLan
