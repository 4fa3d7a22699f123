// Name resolution inside a private network namespace (only loopback, and a resolv.conf and hosts file of
// our own), so no query can leave the machine: an unknown name, a resolver that never answers, and a
// name whose first address drops packets.
#include "support/LoopbackPorts.h"
#include "support/SpawnedProcess.h"
#include "support/rfb/RecordingDelegate.h"

#include "rfb/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace rfb;
using namespace rfbtest;
using namespace std::chrono_literals;

namespace {

// Marks the second run of this same binary: the parent test sets it for the child it starts, and
// the tests look only at whether it is set, not at its value.
const char* const insideNamespace = "TIDEWELL_RFB_IN_NAMESPACE";
// The .invalid top-level domain is reserved and has no real hosts. The name is also absent from
// the hosts file written below, so a lookup goes on to DNS.
const char* const unknownName = "tidewell-test.invalid";
const char* const racingName = "racing.test"; // ::1 first, then 127.0.0.1

bool inNamespace() { return qEnvironmentVariableIsSet(insideNamespace); }

// A UDP port 53 on loopback that takes queries and never answers.
class SilentResolver {
public:
    // Port 53 is privileged; the bind works because "unshare -r" makes the child root in its own
    // namespaces. Nothing reads the socket. While it is bound, the kernel queues each query
    // instead of reporting the port as unreachable, so the client has to wait.
    SilentResolver() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(53);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~SilentResolver() { close(m_fd); }
    bool ok() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

// Tells which address a connection would try first. A failed lookup gives AF_UNSPEC, which can't
// equal the family the caller expects, so its assertion fails in that case too.
int firstAddressFamily(const char* name)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, "5900", &hints, &list) != 0)
        return AF_UNSPEC;
    const int family = list->ai_family;
    freeaddrinfo(list);
    return family;
}

ConnectionSettings settingsFor(int timeoutMs)
{
    ConnectionSettings s;
    s.hostName = unknownName;
    s.connectTimeoutMs = timeoutMs;
    return s;
}

TEST(NameResolution, runsInAPrivateNetworkNamespace)
{
    if (inNamespace())
        GTEST_SKIP() << "this is the namespace's own run";
    // Tries the same unshare flags on a command that does nothing, so a machine that forbids such
    // namespaces skips the test instead of failing it.
    if (runSpawned("unshare", { "-r", "-n", "-m", "true" }) != 0)
        GTEST_SKIP() << "no user and network namespaces here";
    // Holds the files that are bind-mounted in the child, and its log. The directory is deleted
    // when this object goes, so it must outlive the child.
    QTemporaryDir dir;
    QFile resolv(dir.filePath("resolv.conf"));
    ASSERT_TRUE(resolv.open(QIODevice::WriteOnly));
    // One try of one second outlasts both the 300 ms pause before disconnect and the 500 ms
    // deadline used below, so those cases end while the lookup is still running.
    resolv.write("nameserver 127.0.0.1\noptions timeout:1 attempts:1\n");
    resolv.close();
    QFile hosts(dir.filePath("hosts"));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write(QByteArray("127.0.0.1 localhost\n::1 ") + racingName + "\n127.0.0.1 " + racingName + "\n");
    hosts.close();
    QFile nsswitch(dir.filePath("nsswitch.conf"));
    ASSERT_TRUE(nsswitch.open(QIODevice::WriteOnly));
    // Lookups read the hosts file, then ask DNS; other sources the machine may have configured are
    // left out.
    nsswitch.write("hosts: files dns\n");
    nsswitch.close();
    const QString log = dir.filePath("child.log");
    // A new network namespace starts with loopback down, so it is brought up first. The mounts are
    // seen only in the child's mount namespace. The && chain stops at the first failure, and exec
    // makes the test binary's exit code the one the parent receives.
    const QString script = "ip link set lo up && mount --bind \"$1\" /etc/resolv.conf"
                           " && mount --bind \"$2\" /etc/hosts && mount --bind \"$3\" /etc/nsswitch.conf"
                           " && exec \"$4\" --gtest_filter='NameResolutionInside.*'";
    SpawnedProcess child;
    ASSERT_TRUE(child.start("unshare",
                            { "-r", "-n", "-m", "--", "sh", "-c", script, "sh", resolv.fileName(),
                              hosts.fileName(), nsswitch.fileName(), QCoreApplication::applicationFilePath() },
                            { QString(insideNamespace) + "=1" }, log));
    const int code = child.wait(120000);
    QFile output(log);
    output.open(QIODevice::ReadOnly);
    EXPECT_EQ(code, 0) << output.readAll().toStdString();
}

TEST(NameResolutionInside, anUnknownNameIsHostNotFound)
{
    if (!inNamespace())
        GTEST_SKIP() << "runs only inside the private namespace";
    RecordingDelegate delegate; // no resolver listens: the query is refused at once
    Connection connection(settingsFor(10000));
    connection.setDelegate(&delegate);
    connection.connect();
    // Waiting longer than the 10 s connect deadline lets a timeout show up as the wrong error kind
    // rather than as no end at all.
    ASSERT_TRUE(delegate.waitForEnd(20s));
    ASSERT_TRUE(delegate.endError());
    EXPECT_EQ(delegate.endError()->kind, Error::Kind::hostNotFound);
    EXPECT_TRUE(delegate.endError()->shouldDisplayToUser());
}

TEST(NameResolutionInside, aResolverThatNeverAnswersNeitherHoldsConnectNorDisconnect)
{
    if (!inNamespace())
        GTEST_SKIP() << "runs only inside the private namespace";
    SilentResolver resolver;
    ASSERT_TRUE(resolver.ok());
    {
        RecordingDelegate delegate;
        Connection connection(settingsFor(60000));
        connection.setDelegate(&delegate);
        connection.connect();
        // Gives the connection time to get into the lookup, so that disconnect interrupts it
        // there.
        std::this_thread::sleep_for(300ms);
        const auto before = std::chrono::steady_clock::now();
        connection.disconnect();
        // With a 60 s connect deadline, an end within 5 s has to come from disconnect, and it
        // carries no error.
        ASSERT_TRUE(delegate.waitForEnd(5s));
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        EXPECT_FALSE(delegate.endError());
    }
    {
        RecordingDelegate delegate;
        Connection connection(settingsFor(500)); // the deadline covers the lookup too
        connection.setDelegate(&delegate);
        connection.connect();
        ASSERT_TRUE(delegate.waitForEnd(10s));
        ASSERT_TRUE(delegate.endError());
        EXPECT_EQ(delegate.endError()->kind, Error::Kind::timeout);
    }
}

// The name's first address drops every SYN (an IPv6 address without a route, say); the second listens.
// The next address is tried after a short delay instead of after the whole deadline.
TEST(NameResolutionInside, aFirstAddressThatDropsGivesWayToTheNext)
{
    if (!inNamespace())
        GTEST_SKIP() << "runs only inside the private namespace";
    std::unique_ptr<DroppingPort> dropping;
    std::unique_ptr<ListeningPort> listening;
    // Both ports need the same number, but the one chosen on ::1 may be taken on 127.0.0.1. Each
    // retry builds the new dropping port before the old one is destroyed.
    for (int attempt = 0; attempt < 20 && !(listening && listening->ok()); ++attempt) {
        dropping = std::make_unique<DroppingPort>("::1");
        ASSERT_TRUE(dropping->ok());
        listening = std::make_unique<ListeningPort>("127.0.0.1", dropping->port());
    }
    ASSERT_TRUE(listening->ok()) << "no port free on both loopback addresses";
    ASSERT_EQ(firstAddressFamily(racingName), AF_INET6) << "the resolver reordered the hosts file";

    RecordingDelegate delegate;
    ConnectionSettings settings = settingsFor(20000);
    settings.hostName = racingName;
    settings.port = uint16_t(dropping->port());
    Connection connection(settings);
    connection.setDelegate(&delegate);
    connection.connect();
    pollfd accepting { listening->fd(), POLLIN, 0 };
    // A connection waiting to be accepted makes the listening socket readable. The 15 s limit is
    // below the 20 s connect deadline, so success means the second address was tried before that
    // deadline ran out.
    EXPECT_EQ(poll(&accepting, 1, 15000), 1) << "the second address was never tried";
    EXPECT_FALSE(delegate.endError());
    connection.disconnect();
    ASSERT_TRUE(delegate.waitForEnd(5s));
}

} // namespace
