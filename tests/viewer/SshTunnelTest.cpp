// The ssh command that carries a screen, and how ssh's refusals are read and said.
#include "viewer/SshTunnelCommand.h"
#include "viewer/TunnelRefusal.h"

#include <gtest/gtest.h>

namespace {

using Argv = std::vector<std::string>;

// The argument lists are compared whole, so the order of these options matters as much as their
// values.
const Argv fixedOptions {"-o", "BatchMode=yes", "-o", "ConnectTimeout=15", "-o", "ExitOnForwardFailure=yes", "-o",
    "ClearAllForwardings=yes", "-o", "ControlMaster=no"};

// The head is taken by value, so fixedOptions itself is never extended.
Argv with(Argv head, const Argv& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Mac record(const QString& address, const QString& user = {})
{
    Mac mac = Mac::makeNew();
    mac.address = address;
    mac.user = user;
    return mac;
}

TEST(SshTunnelCommand, forwardsStdioToTheScreenPortOnTheMacWithItsSshUserAndPort)
{
    Mac plain = record("studio.local");
    // Only the bare host may reach ssh: scheme, user, brackets and path are dropped, and the
    // spaces around the user name are trimmed. Address and user field both say ana, so this case
    // does not show which of them counts.
    Mac full = record("ssh://ana@[fe80::1]/x", "  ana  ");
    full.screen.port = 5901;
    full.ssh.port = 2222;
    // Port 22 set explicitly must give no "-p", just as an unset port does.
    Mac defaultSshPort = record("100.64.1.2", "bo");
    defaultSshPort.ssh.port = 22;
    // The host comes last, after "--", whatever it looks like.
    Mac optionLike = record("-oProxyCommand=touch$IFS.x");
    const struct {
        Mac mac;
        Argv tail;
    } cases[] = {
        {plain, {"-W", "localhost:5900", "--", "studio.local"}},
        {full, {"-W", "localhost:5901", "-l", "ana", "-p", "2222", "--", "fe80::1"}},
        {defaultSshPort, {"-W", "localhost:5900", "-l", "bo", "--", "100.64.1.2"}},
        {optionLike, {"-W", "localhost:5900", "--", "-oProxyCommand=touch$IFS.x"}},
    };
    for (const auto& c : cases) {
        // The command is an optional; an empty one compares unequal to the list, so a missing
        // command fails the check without being read.
        EXPECT_EQ(sshTunnelCommand(c.mac, {"ssh"}), with(with({"ssh"}, fixedOptions), c.tail))
            << c.mac.address.toStdString();
    }
    // The caller's own arguments stay in front, ahead of the fixed options.
    EXPECT_EQ(sshTunnelCommand(plain, {"ssh", "-F", "/t/config"}),
        with(with({"ssh", "-F", "/t/config"}, fixedOptions), {"-W", "localhost:5900", "--", "studio.local"}));
}

TEST(SshTunnelCommand, aUserNameSshWouldRefuseGivesNoCommand)
{
    // Spaces around a name are trimmed, but one inside it, like a quote, semicolon or pipe, gives
    // no command at all instead of a cleaned-up name.
    for (const char* user : {"ana;rm", "a|b", "'x'", "x -oProxyCommand=y"})
        EXPECT_FALSE(sshTunnelCommand(record("studio.local", user), {"ssh"}).has_value()) << user;
}

TEST(TunnelRefusal, sshsOwnWordsAreReadAsTheirCause)
{
    // The last line alone does not settle the cause: both host key cases end with the same one.
    // "Connection refused" also has two meanings: after "connect to host" it is the SSH port that
    // refused, after "channel 0: open failed" the screen's port behind a working SSH connection.
    const struct {
        const char* words;
        TunnelRefusal refusal;
    } cases[] = {
        {"No ED25519 host key is known for [10.0.0.2]:2222 and you have requested strict checking.\n"
         "Host key verification failed.",
            TunnelRefusal::hostKeyUnknown},
        {"@@@@@@@@\n@    WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED!     @\n@@@@@@@@\n"
         "Host key for [10.0.0.2]:2222 has changed and you have requested strict checking.\n"
         "Host key verification failed.",
            TunnelRefusal::hostKeyChanged},
        {"nobody@10.0.0.2: Permission denied (publickey).", TunnelRefusal::permissionDenied},
        {"ssh: connect to host 10.0.9.9 port 22: Network is unreachable", TunnelRefusal::noRoute},
        {"ssh: connect to host 10.0.0.9 port 22: No route to host", TunnelRefusal::noRoute},
        {"ssh: connect to host 10.0.0.2 port 2223: Connection refused", TunnelRefusal::sshRefused},
        {"ssh: connect to host 10.0.0.2 port 22: Connection timed out", TunnelRefusal::timedOut},
        {"ssh: Could not resolve hostname studio.local: Name or service not known", TunnelRefusal::hostNotFound},
        {"channel 0: open failed: connect failed: Connection refused\nstdio forwarding failed",
            TunnelRefusal::screenNotAnswering},
        {"channel 0: open failed: administratively prohibited: open failed\nstdio forwarding failed",
            TunnelRefusal::forwardingForbidden},
        {"kex_exchange_identification: read: Connection reset by peer", TunnelRefusal::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TunnelRefusalText::of(c.words), c.refusal) << c.words;
}

TEST(TunnelRefusal, anUnknownRefusalQuotesSshsLastLine)
{
    // The newline at the end must not count as an empty last line, and the warning before it is
    // left out.
    EXPECT_EQ(TunnelRefusalText::sentence("Warning: x\nkex_exchange_identification: Connection closed by remote host\n"),
        "The SSH tunnel to the Mac failed: kex_exchange_identification: Connection closed by remote host");
    // Without any words the sentence closes with a full stop instead of a dangling colon.
    EXPECT_EQ(TunnelRefusalText::sentence(""), "The SSH tunnel to the Mac failed.");
}

} // namespace
