// The order in which a name's addresses are tried: the families alternate, the resolver's first
// family first, each family in the resolver's order.
#include "rfb/AddressRace.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// The families of the reordered list, as letters: "6" for IPv6, "4" for IPv4.
std::string orderOf(const std::string& families)
{
    std::vector<addrinfo> nodes(families.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].ai_family = families[i] == '6' ? AF_INET6 : AF_INET;
        nodes[i].ai_protocol = int(i); // marks the resolver's position
        nodes[i].ai_next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    std::string order;
    for (const addrinfo* a : rfb::interleavedByFamily(nodes.empty() ? nullptr : nodes.data()))
        order += std::string(a->ai_family == AF_INET6 ? "6" : "4") + std::to_string(a->ai_protocol) + " ";
    return order;
}

} // namespace

TEST(AddressRace, familiesAlternateInTheResolversOrder)
{
    const struct {
        const char* families;
        const char* order;
    } cases[] = {
        { "", "" },
        { "4", "40 " },
        { "6644", "60 42 61 43 " },
        { "4466", "40 62 41 63 " },
        { "66646", "60 43 61 62 64 " },
        { "6444", "60 41 42 43 " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(orderOf(c.families), c.order) << c.families;
}
