// Wake-on-LAN against a real far host: a second network namespace behind a veth pair, where a real
// socket listens. Learning reads the kernel's neighbour table after a real connection; the far end
// must receive the exact magic packet on UDP port 9 of the subnet's broadcast address.
#include "net/WakeOnLan.h"

#include "support/NetworkNamespace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace {

in_addr ipv4(const char* text)
{
    in_addr address {};
    inet_pton(AF_INET, text, &address);
    return address;
}

TEST(WakeOnLan, TheMagicPacketIsSixFFsAndSixteenCopies)
{
    const HardwareAddress address {0xA4, 0x83, 0xE7, 0x0B, 0x1C, 0xFF};
    const WakeOnLan::MagicPacket packet = WakeOnLan::magicPacket(address);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(packet[i], 0xFF);
    for (int copy = 0; copy < 16; ++copy)
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(packet[6 + 6 * copy + i], address[i]) << "copy " << copy;
}

TEST(WakeOnLan, LoopbackIsNoSubnetToWakeOn)
{
    EXPECT_FALSE(WakeOnLan::localSubnetOf(ipv4("127.0.0.1")));
    EXPECT_FALSE(WakeOnLan::learn(ipv4("127.0.0.1"), WakeOnLan::localSubnets()));
}

TEST(WakeOnLan, LearnsTheFarHostsAddressAndItReceivesTheExactPacket)
{
    if (!inPrivateNetworkNamespace())
        GTEST_SKIP() << "needs the test runner's private network namespace";
    int received[2];
    ASSERT_EQ(pipe(received), 0);
    FarHost far;
    // On the far host: a TCP port that answers (so the near side learns its hardware address), and a
    // UDP socket on port 9 that hands the first datagram back through the pipe.
    const bool started = far.start([&] {
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        const int udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any {};
        any.sin_family = AF_INET;
        any.sin_port = htons(5900);
        if (bind(tcp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 || listen(tcp, 4) != 0)
            return 2;
        any.sin_port = htons(9);
        if (bind(udp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
            return 3;
        pollfd wait {udp, POLLIN, 0};
        if (poll(&wait, 1, 20000) != 1)
            return 4;
        unsigned char datagram[256];
        const ssize_t size = recv(udp, datagram, sizeof datagram, 0);
        return size > 0 && write(received[1], datagram, size_t(size)) == size ? 0 : 5;
    });
    ASSERT_TRUE(started);

    // A real connection fills the neighbour table, as a probe of a Mac that answers does.
    const in_addr farAddress = ipv4(FarHost::farAddress);
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(5900);
    target.sin_addr = farAddress;
    bool connected = false;
    for (int attempt = 0; attempt < 200 && !connected; ++attempt) {
        connected = ::connect(probe, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
        if (!connected)
            usleep(20000); // the far listener may not be up yet
    }
    close(probe);
    ASSERT_TRUE(connected);

    const std::optional<HardwareAddress> learnt = WakeOnLan::learn(farAddress, WakeOnLan::localSubnets());
    ASSERT_TRUE(learnt);
    EXPECT_EQ(wakeAddressText(*learnt), QString(FarHost::farHardwareAddress).toUpper());
    const std::optional<WakeOnLan::Subnet> subnet = WakeOnLan::localSubnetOf(farAddress);
    ASSERT_TRUE(subnet);
    char broadcast[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &subnet->broadcast, broadcast, sizeof broadcast);
    EXPECT_STREQ(broadcast, "10.213.0.255");
    EXPECT_EQ(QString::fromStdString(subnet->interface), far.nearInterface());

    std::string error;
    ASSERT_TRUE(WakeOnLan::send(*learnt, *subnet, &error)) << error;
    EXPECT_EQ(far.wait(), 0);
    unsigned char datagram[256];
    const ssize_t size = read(received[0], datagram, sizeof datagram);
    close(received[0]);
    close(received[1]);
    const WakeOnLan::MagicPacket expected = WakeOnLan::magicPacket(*learnt);
    ASSERT_EQ(size, ssize_t(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), datagram));
}

} // namespace
