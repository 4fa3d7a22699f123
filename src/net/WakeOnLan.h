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
    in_addr broadcast {};
    std::string interface;
};

// The subnet of one of this computer's IPv4 interfaces (up, not loopback) that holds `address`.
std::optional<Subnet> localSubnetOf(in_addr address);

// Every such subnet of this computer.
std::vector<Subnet> localSubnets();

// The neighbour table's complete entry for `address`, if the kernel has one.
std::optional<HardwareAddress> neighbourAddress(in_addr address);

// What the neighbour table says of a Mac that has just answered at `address`: its hardware address,
// where the address lies in one of this computer's subnets.
std::optional<HardwareAddress> learn(in_addr address);

// Sends the magic packet to UDP port 9 of `subnet`'s broadcast address. False with `error` set when
// the packet could not be sent.
bool send(const HardwareAddress& address, const Subnet& subnet, std::string* error);

} // namespace WakeOnLan
