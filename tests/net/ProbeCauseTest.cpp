// Why a probe failed, against real targets: loopback ports that accept, refuse and drop SYNs, and
// addresses without a route in a network namespace the test makes for its probe thread.
#include "net/ProbeLoop.h"
#include "support/LoopbackPorts.h"
#include "support/ManualSteadyClock.h"
#include "support/NetworkNamespace.h"

#include <chrono>
#include <future>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Outcome = ProbeResult::Outcome;

static void PrintTo(const ProbeResult& result, std::ostream* os)
{
    *os << "outcome " << static_cast<int>(result.outcome) << ", errno " << result.error;
}

namespace {

std::future<ProbeResult> submit(ProbeLoop& loop, const std::string& host, int64_t port,
                                ProbeLoop::Clock::duration timeout = 1h)
{
    auto answer = std::make_shared<std::promise<ProbeResult>>();
    std::future<ProbeResult> future = answer->get_future();
    loop.submit({host, port, timeout, [answer](ProbeResult result) { answer->set_value(result); }});
    return future;
}

// Adds an "unreachable" route for an IPv4 subnet to the calling thread's network namespace, over
// rtnetlink: no child process, so the threaded test process never forks.
bool addUnreachableRoute(const char* subnet, unsigned char prefixLength)
{
    struct {
        nlmsghdr header;
        rtmsg route;
        rtattr destinationAttribute;
        in_addr destination;
    } request {};
    if (inet_pton(AF_INET, subnet, &request.destination) != 1)
        return false;
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_NEWROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_CREATE | NLM_F_EXCL | NLM_F_ACK;
    request.route.rtm_family = AF_INET;
    request.route.rtm_dst_len = prefixLength;
    request.route.rtm_table = RT_TABLE_MAIN;
    request.route.rtm_protocol = RTPROT_STATIC;
    request.route.rtm_scope = RT_SCOPE_UNIVERSE;
    request.route.rtm_type = RTN_UNREACHABLE;
    request.destinationAttribute.rta_type = RTA_DST;
    request.destinationAttribute.rta_len = RTA_LENGTH(sizeof request.destination);

    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    struct {
        nlmsghdr header;
        nlmsgerr error;
    } reply {};
    const bool acknowledged = send(fd, &request, sizeof request, 0) == ssize_t(sizeof request)
        && recv(fd, &reply, sizeof reply, 0) >= ssize_t(sizeof reply) && reply.header.nlmsg_type == NLMSG_ERROR
        && reply.error.error == 0;
    close(fd);
    return acknowledged;
}

ProbeResult waitFor(std::future<ProbeResult>& answer)
{
    EXPECT_EQ(answer.wait_for(30s), std::future_status::ready);
    return answer.get();
}

} // namespace

TEST(ProbeCause, eachLoopbackTargetGivesItsOwnCause)
{
    ListeningPort listening;
    RefusingPort refusing;
    DroppingPort dropping;
    ASSERT_TRUE(listening.ok() && refusing.ok() && dropping.ok());
    ManualSteadyClock clock;
    ProbeLoop loop(16, clock.function());

    const struct {
        const char* what;
        std::string host;
        int64_t port;
        ProbeResult expected;
    } cases[] = {
        {"listening", "127.0.0.1", listening.port(), {Outcome::answered}},
        {"refusing", "127.0.0.1", refusing.port(), {Outcome::refused}},
        {"no host in the text", "", listening.port(), {Outcome::nameNotFound}},
        {"port text in the host", "127.0.0.1:5900", listening.port(), {Outcome::nameNotFound}},
        {"port out of range", "127.0.0.1", 70000, {Outcome::failed, EINVAL}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto answer = submit(loop, entry.host, entry.port);
        EXPECT_EQ(waitFor(answer), entry.expected);
    }

    // Dropped SYNs: nothing comes back, and the time limit decides.
    auto silent = submit(loop, "127.0.0.1", dropping.port(), 2500ms);
    EXPECT_EQ(silent.wait_for(200ms), std::future_status::timeout);
    clock.advance(2500ms);
    loop.clockMoved();
    EXPECT_EQ(waitFor(silent), ProbeResult {Outcome::noAnswer});
}

// The probe thread inherits the namespace of the thread that makes the loop: a namespace of its own
// with a route that says "unreachable" for one subnet and no route at all to anything else but
// loopback. Neither connect leaves the namespace: the kernel fails both at once.
TEST(ProbeCause, anAddressWithoutARouteSaysSo)
{
    if (!inPrivateNetworkNamespace())
        GTEST_SKIP() << "changes routes only inside the test runner's private network namespace";
    std::optional<std::string> problem;
    std::vector<ProbeResult> results;
    std::thread inside([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            problem = "unshare(CLONE_NEWNET) failed";
            return;
        }
        if (!addUnreachableRoute("10.213.9.0", 24)) {
            problem = "the namespace's route could not be added";
            return;
        }
        ProbeLoop loop(16);
        for (const char* address : {"10.213.9.1", "10.214.0.1"}) {
            auto answer = submit(loop, address, 5900, 20s);
            results.push_back(waitFor(answer));
        }
    });
    inside.join();
    ASSERT_FALSE(problem) << *problem;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], ProbeResult {Outcome::noRoute}) << "EHOSTUNREACH";
    EXPECT_EQ(results[1], ProbeResult {Outcome::noRoute}) << "ENETUNREACH";
}
