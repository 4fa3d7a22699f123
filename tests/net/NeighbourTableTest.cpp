// The neighbour-table reader over text in the kernel's /proc/net/arp form.
#include "net/NeighbourTable.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace {

// The reader passes over the first line, so each case puts this one before its entries.
constexpr const char* header = "IP address       HW type     Flags       HW address            Mask     Device\n";

TEST(NeighbourTable, FindsOnlyTheCompleteEntryOfTheAddress)
{
    in_addr address {};
    inet_pton(AF_INET, "10.213.0.2", &address);
    const std::pair<const char*, const char*> cases[] {
        {"10.213.0.1 0x1 0x2 aa:bb:cc:dd:ee:01 * eth0\n10.213.0.2 0x1 0x2 a4:83:e7:0b:1c:ff * eth0\n",
            "A4:83:E7:0B:1C:FF"},
        {"10.213.0.2 0x1 0x6 A4:83:E7:0B:1C:FF * eth0", "A4:83:E7:0B:1C:FF"}, // permanent, no line end
        {"10.213.0.2 0x1 0x0 00:00:00:00:00:00 * eth0\n", nullptr},             // still being resolved
        {"10.213.0.2 0x1 0x2 00:00:00:00:00:00 * eth0\n", nullptr},
        {"10.213.0.2 0x1 0x2 a4:83:e7:0b:1c * eth0\n", nullptr},
        {"10.213.0.20 0x1 0x2 a4:83:e7:0b:1c:ff * eth0\n", nullptr},
        {"10.213.0.2 0x1 0x0 00:00:00:00:00:00 * eth0\n10.213.0.2 0x1 0x2 a4:83:e7:0b:1c:ff * eth1\n", nullptr},
        {"", nullptr},
    };
    for (const auto& [entries, expected] : cases) {
        SCOPED_TRACE(entries);
        const std::optional<HardwareAddress> found = neighbourEntry(std::string(header) + entries, address);
        EXPECT_EQ(found ? wakeAddressText(*found) : QString(), expected ? QString(expected) : QString());
    }
    // Without a header the entry itself is the first line and is skipped.
    EXPECT_FALSE(neighbourEntry("10.213.0.2 0x1 0x2 a4:83:e7:0b:1c:ff * eth0\n", address)) << "the header line";
}

} // namespace
