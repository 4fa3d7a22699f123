// Waking a Mac with the real network stack: the far host lives in a network namespace of its own
// behind a veth pair. While it answers, the store learns its hardware address and saves it in the
// list; once it stops answering, "Wake" sends it the magic packet and the row reads "Waking…" until
// the wake-up time is over.
#include "model/ListFile.h"
#include "model/WakeAddress.h"
#include "net/WakeOnLan.h"
#include "store/MacStore.h"
#include "support/LoopbackPorts.h"
#include "support/NetworkNamespace.h"
#include "support/TemporaryListFile.h"

#include <QSignalSpy>
#include <QTest>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(MacStoreWake, LearnsTheWakeAddressThenWakesTheMacWhenItSleeps)
{
    if (!inPrivateNetworkNamespace())
        GTEST_SKIP() << "needs the test runner's private network namespace";
    int asleep[2], received[2];
    ASSERT_EQ(pipe(asleep), 0);
    ASSERT_EQ(pipe(received), 0);
    FarHost far;
    // Awake, the far host answers on 5900; told to sleep, it closes that port and waits for a packet.
    ASSERT_TRUE(far.start([&] {
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        const int udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any {};
        any.sin_family = AF_INET;
        any.sin_port = htons(5900);
        if (bind(tcp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 || listen(tcp, 16) != 0)
            return 2;
        any.sin_port = htons(9);
        if (bind(udp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
            return 3;
        char byte;
        if (read(asleep[0], &byte, 1) != 1)
            return 4;
        close(tcp);
        pollfd wait {udp, POLLIN, 0};
        if (poll(&wait, 1, 30000) != 1)
            return 5;
        unsigned char datagram[256];
        const ssize_t size = recv(udp, datagram, sizeof datagram, 0);
        return size > 0 && write(received[1], datagram, size_t(size)) == size ? 0 : 6;
    }));

    Mac studio = Mac::makeNew();
    studio.name = "Studio";
    studio.address = FarHost::farAddress;
    studio.ssh.enabled = false;
    studio.files.enabled = false;
    // Answering too, but on loopback, which is no subnet to wake on: looked up beside the far host, it
    // learns nothing.
    const ListeningPort local("127.0.0.1");
    ASSERT_TRUE(local.ok());
    Mac mini = studio;
    mini.id = QUuid::createUuid();
    mini.name = "Mini";
    mini.address = "127.0.0.1";
    mini.screen.port = local.port();
    TemporaryListFile file;
    file.write(writeMacList({mini, studio}));
    MacStoreOptions options = file.options();
    options.pollInterval = 1h;
    options.fastPollInterval = 1h; // passes only where the test asks for them, and one when waking starts
    options.probeTimeoutSeconds = 1;
    options.wakeDuration = 2s; // room for a loaded machine to see it start
    MacStore store(options);

    const auto pass = [&] {
        QSignalSpy finished(&store, &MacStore::passFinished);
        store.refreshAvailability();
        return finished.wait(10000);
    };
    const auto current = [&] { return store.macs().last(); };
    // The listener may take a moment to come up in the far namespace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pass() && store.statusWord(current()) == "Online"; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !current().wakeAddress.isEmpty(); }, 5000));
    EXPECT_EQ(current().wakeAddress, QString(FarHost::farHardwareAddress).toUpper());
    EXPECT_EQ(store.macs().first().wakeAddress, QString()) << "learnt for the wrong Mac";
    EXPECT_FALSE(store.canWake(current())) << "it is online";
    ASSERT_TRUE(QTest::qWaitFor([&] { return readMacList(file.read()) == store.macs(); }, 5000))
        << "the learnt address is saved in the list";

    ASSERT_EQ(write(asleep[1], "z", 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pass() && store.statusWord(current()) == "Not reachable"; }, 10000));
    ASSERT_TRUE(store.canWake(current()));

    QSignalSpy passes(&store, &MacStore::passStarted);
    store.wake(current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.isWaking(current().id); }, 5000));
    EXPECT_EQ(store.statusWord(current()), "Waking…");
    EXPECT_FALSE(passes.isEmpty()) << "waking starts a pass at once";
    EXPECT_EQ(far.wait(), 0);
    unsigned char datagram[256];
    const ssize_t size = read(received[0], datagram, sizeof datagram);
    const WakeOnLan::MagicPacket expected = WakeOnLan::magicPacket(*parseWakeAddress(current().wakeAddress));
    ASSERT_EQ(size, ssize_t(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), datagram));

    // It never answers: once the wake-up time is over the row says so again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.isWaking(current().id); }, 10000));
    ASSERT_TRUE(pass());
    EXPECT_EQ(store.statusWord(current()), "Not reachable");
    for (int fd : {asleep[0], asleep[1], received[0], received[1]})
        close(fd);
}

} // namespace
