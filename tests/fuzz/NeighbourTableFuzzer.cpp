// libFuzzer target for the neighbour-table reader over any text in place of /proc/net/arp: it finds
// only a complete, non-zero hardware address that the table holds, the first entry for an address
// decides, and neither the header line nor what follows that entry changes the answer.
//
// Input: the IPv4 address looked up (four bytes), then the table's text.
#include "Require.h"
#include "net/NeighbourTable.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    in_addr address {};
    std::memcpy(&address, data, 4);
    const std::string table(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::optional<HardwareAddress> found = neighbourEntry(table, address);
    if (found) {
        FUZZ_REQUIRE(*found != HardwareAddress {});
        FUZZ_REQUIRE(QString::fromStdString(table).contains(wakeAddressText(*found), Qt::CaseInsensitive));
    }
    const size_t headerEnd = table.find('\n');
    if (headerEnd != std::string::npos)
        FUZZ_REQUIRE(neighbourEntry("IP address HW type Flags HW address Mask Device" + table.substr(headerEnd), address) == found);
    FUZZ_REQUIRE(neighbourEntry(table + "\n1.2.3.4 0x1 0x2 a4:83:e7:0b:1c:ff * eth0\n", address) == found
        || std::memcmp(&address, "\x01\x02\x03\x04", 4) == 0);
    return 0;
}
