/*
 * Scans the table line by line for one IPv4 address and returns its hardware address if usable.
 */
#include "net/NeighbourTable.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Entries whose flags lack this bit are incomplete (still being resolved).
constexpr unsigned completeFlag = 0x2;

} // namespace

std::optional<HardwareAddress> neighbourEntry(std::string_view table, in_addr address)
{
    std::istringstream lines {std::string(table)};
    std::string line;
    // The first line is the header and is dropped unread.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags, hardware;
        if (!(fields >> ip >> type >> flags >> hardware))
            continue;
        in_addr entry {};
        // Addresses are compared in binary, both in network byte order.
        if (inet_pton(AF_INET, ip.c_str(), &entry) != 1 || entry.s_addr != address.s_addr)
            continue;
        // The first entry for the address decides: an incomplete one ends the search. Flags are
        // hexadecimal, so "0x2" passes and "0x0" does not.
        if (!(std::strtoul(flags.c_str(), nullptr, 16) & completeFlag))
            return std::nullopt;
        const std::optional<HardwareAddress> parsed = parseWakeAddress(QString::fromStdString(hardware));
        if (!parsed || *parsed == HardwareAddress {})
            return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}
