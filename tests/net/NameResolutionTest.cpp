// Probes by name, in a private network namespace of their own: only a loopback interface exists, and
// the resolver's configuration is bind-mounted over /etc, so no lookup can leave the machine. The
// namespace is made by re-running this program under `unshare`; the PrivateNetwork tests run inside.
#include "net/Reachability.h"
#include "support/LoopbackPorts.h"
#include "support/ProbeAndWait.h"
#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <thread>

namespace {

constexpr char insideMarker[] = "TIDEWELL_PRIVATE_NETWORK";

// True when this process sees no network interface but loopback.
bool onlyLoopback()
{
    QFile devices("/proc/net/dev");
    if (!devices.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = devices.readAll().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray name = lines[i].split(':').first().trimmed();
        if (!name.isEmpty() && name != "lo")
            return false;
    }
    return true;
}

// A DNS "server" that takes every query and never answers.
class SilentResolver {
public:
    SilentResolver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentResolver() { ::close(m_fd); }
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

class PrivateNetwork : public testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(insideMarker))
            GTEST_SKIP() << "runs only inside the private network namespace";
        ASSERT_TRUE(onlyLoopback()) << "refusing to resolve names outside a private network namespace";
        ASSERT_TRUE(listening.ok());
    }
    ListeningPort listening;
};

} // namespace

TEST(NameResolution, probesByNameInAPrivateNetwork)
{
    if (qEnvironmentVariableIsSet(insideMarker))
        GTEST_SKIP();
    if (runCommand("unshare", {"-r", "-n", "-m", "true"}) != 0)
        GTEST_SKIP() << "this machine does not allow private network namespaces";
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return dir.filePath(name);
    };
    const QString resolv = write("resolv.conf", "nameserver 127.0.0.1\noptions timeout:5 attempts:2\n");
    const QString hosts = write("hosts", "127.0.0.1 localhost studio.test\n");
    const QString nsswitch = write("nsswitch.conf", "hosts: files dns\n");
    const QString script
        = "ip link set lo up && mount --bind \"$1\" /etc/resolv.conf && mount --bind \"$2\" /etc/hosts"
          " && mount --bind \"$3\" /etc/nsswitch.conf && exec \"$4\" --gtest_filter='PrivateNetwork.*'";
    QByteArray output;
    const int code = runCommand("unshare",
        {"-r", "-n", "-m", "--", "sh", "-c", script, "sh", resolv, hosts, nsswitch,
            QCoreApplication::applicationFilePath()},
        &output, 120000, {QString(insideMarker) + "=1"});
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
}

TEST_F(PrivateNetwork, aNameFromTheHostsFileIsProbed)
{
    const ProbeOutcome outcome = probeAndWait("studio.test", listening.port(), 2.5);
    EXPECT_TRUE(outcome.reachable);
    EXPECT_LT(outcome.seconds, 2.0);
}

TEST_F(PrivateNetwork, aNameNoResolverKnowsAnswersFalse)
{
    // Nothing listens on the configured DNS port: the lookup fails outright.
    const ProbeOutcome outcome = probeAndWait("nowhere.test", listening.port(), 2.5);
    EXPECT_EQ(outcome.result, ProbeResult {ProbeResult::Outcome::nameNotFound});
    EXPECT_LT(outcome.seconds, 3.0);
}

TEST_F(PrivateNetwork, aResolverThatHangsStillGivesFalseAtTheDeadline)
{
    SilentResolver resolver;
    ASSERT_TRUE(resolver.ok());
    const ProbeOutcome outcome = probeAndWait("silent.test", listening.port(), 2.5);
    EXPECT_EQ(outcome.result, ProbeResult {ProbeResult::Outcome::noAnswer});
    EXPECT_GE(outcome.seconds, 2.4);
    EXPECT_LT(outcome.seconds, 3.5);
    EXPECT_LT(outcome.callSeconds, 0.05) << "the caller waited for the resolver";

    // The lookup is still stuck in the resolver; numeric probes are not held up by it.
    const ProbeOutcome numeric = probeAndWait("127.0.0.1", listening.port(), 2.5);
    EXPECT_TRUE(numeric.reachable);
    EXPECT_LT(numeric.seconds, 1.0);
}

// Names whose lookup never ends must not hold up a name the hosts file knows, on any pass: each pass
// probes the hanging names first, while their earlier lookups are still stuck.
TEST_F(PrivateNetwork, hangingLookupsDoNotHoldUpOtherNames)
{
    SilentResolver resolver;
    ASSERT_TRUE(resolver.ok());
    const QStringList hanging {"silent-1.test", "silent-2.test", "silent-3.test", "silent-4.test",
        "silent-5.test", "silent-6.test", "silent-7.test", "silent-8.test"};
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        auto answered = std::make_shared<std::atomic<int>>(0);
        for (const QString& name : hanging)
            Reachability::probe(name, listening.port(), 1.0, [answered](ProbeResult) { ++*answered; });
        const ProbeOutcome known = probeAndWait("studio.test", listening.port(), 1.0);
        EXPECT_TRUE(known.reachable);
        // The hanging ones end with their time limit, as the pass does.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answered->load() < hanging.size() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(answered->load(), hanging.size());
    }
}
