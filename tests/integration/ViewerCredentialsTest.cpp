// The viewer's passwords in the real Secret Service (gnome-keyring in a private D-Bus session), with a
// scripted connection in place of the server.
#include "viewer/ViewerCredentials.h"

#include "platform/LibsecretStore.h"
#include "support/PrivateKeyring.h"
#include "support/SecretStoreCalls.h"
#include "support/fakes/RecordingSystemLog.h"
#include "support/fakes/ScriptedConnection.h"
#include "viewer/ViewerSession.h"

namespace {

// Checks which account string a viewer password is filed under, and how sessions look up, save and
// delete the item stored there. The first test starts the keyring tests in an inner run, while the
// KeychainAccount tests only compare strings. In the fixture, sessions and helpers share one
// store, so a helper's read is answered after the saves a session made earlier. The tests wait for
// a session's phase or connection before acting on it, because the keyring lookup ends some time
// after the session is opened.
TEST(ViewerCredentials, RunAgainstAPrivateKeyring)
{
    privatekeyring::expectInnerRunPasses("ViewerCredentialsInKeyring.*", "ViewerCredentialsInKeyring");
}

TEST(KeychainAccount, IsTheUserAndTheBareHost)
{
    Mac mac = Mac::makeNew();
    mac.address = "  vnc://someone@[fe80::1%en0]/path?x#y ";
    EXPECT_EQ(keychainAccount("admin", mac), "admin@fe80::1%en0");
    mac.address = "mini.local";
    EXPECT_EQ(keychainAccount(" admin ", mac), " admin @mini.local"); // the user name is not trimmed
    EXPECT_EQ(keychainAccount("", mac), "@mini.local");
}

// A port other than 5900 follows the host after a colon, and an IPv6 host then keeps its brackets
// so that its own colons can't be confused with the port's: "admin@[fe80::1%en0]:5902", but plain
// "admin@fe80::1%en0" without a port.
TEST(KeychainAccount, NamesThePortWhenItIsNotTheDefault)
{
    Mac mac = Mac::makeNew();
    mac.address = "jump.example";
    const struct {
        std::optional<int> port;
        const char* address;
        const char* account;
    } cases[] = {
        {std::nullopt, "jump.example", "admin@jump.example"}, // what items stored so far use
        {5900, "jump.example", "admin@jump.example"},
        {0, "jump.example", "admin@jump.example"}, // out of range: the default port is used
        {5901, "jump.example", "admin@jump.example:5901"},
        {15900, "vnc://someone@jump.example/", "admin@jump.example:15900"},
        {5902, "[fe80::1%en0]", "admin@[fe80::1%en0]:5902"},
    };
    for (const auto& c : cases) {
        mac.address = c.address;
        mac.screen.port = c.port;
        EXPECT_EQ(keychainAccount("admin", mac), c.account) << c.address;
    }
}

class ViewerCredentialsInKeyring : public privatekeyring::Suite {
protected:
    void SetUp() override
    {
        privatekeyring::Suite::SetUp();
        mac = Mac::makeNew();
        mac.address = "vnc://someone@mini.local/path"; // the account takes the bare host
        mac.user = "admin";
    }
    // These are the two accounts the tests below write to. A test that saves under another one
    // must add it here, or its item stays for the tests that follow.
    void TearDown() override
    {
        for (const char* account : {"admin@mini.local", "admin@mini.local:5901"})
            secretcalls::remove(secrets, viewerSecretService, account);
    }

    // The session gets pointers to the fixture's store and log, so it must not outlive the
    // fixture; the tests hold it in a local variable.
    std::unique_ptr<ViewerSession> open(const Mac& forMac)
    {
        return std::make_unique<ViewerSession>(
            forMac, 0, ViewerDependencies {&secrets, &log, server.factory()});
    }
    // How many items the keyring holds for the account, as the desktop's own tool sees them.
    static int itemCount(const QString& account)
    {
        QByteArray out;
        // The shell takes the arguments after the script as $0 and $1, so the account needs no
        // quoting of its own. Without --all the tool would print only the first match and a
        // duplicate would go unseen.
        runSpawned("sh",
            {"-c", "secret-tool search --all service \"$0\" account \"$1\"", viewerSecretService, account},
            {}, 30000, &out);
        // One "[/path]" line opens each item found.
        int items = 0;
        for (const QByteArray& line : out.split('\n'))
            items += line.startsWith("[/") ? 1 : 0;
        return items;
    }

    LibsecretStore secrets;
    RecordingSystemLog log;
    // There are two kinds of nothing here: no answer from the store becomes the text "(no
    // answer)", while an answer that no item exists stays nullopt. A test expecting nullopt
    // therefore fails when the keyring is silent.
    std::optional<QString> stored(const QString& account)
    {
        return secretcalls::load(secrets, viewerSecretService, account).value_or(QStringLiteral("(no answer)"));
    }
    // No answer counts as a failed save.
    bool saveNow(const QString& account, const QString& password)
    {
        return secretcalls::save(secrets, viewerSecretService, account, password).value_or(false);
    }

    ScriptedServer server;
    Mac mac;
};

TEST_F(ViewerCredentialsInKeyring, SigningInTwiceWithRememberLeavesOneItemWithTheSecondPassword)
{
    auto session = open(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::needsPassword(false); }, 10000));
    session->signIn("admin", "first", true);
    session->signIn("admin", "second", true);
    EXPECT_EQ(stored("admin@mini.local"), "second"); // answered after the saves made before it
    // One item shows that the second save replaced the first instead of adding to it.
    EXPECT_EQ(itemCount("admin@mini.local"), 1);

    // The next window for the same Mac connects with it as soon as the keyring answers.
    auto next = open(mac);
    EXPECT_EQ(next->phase(), Phase::connecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->connection() != nullptr; }, 10000));
    EXPECT_EQ(server.live()->askCredential(rfb::AuthenticationType::vncPassword)->password, "second");
}

TEST_F(ViewerCredentialsInKeyring, RejectedCredentialsDeleteTheItem)
{
    // Saved before the session opens, so that its lookup finds the password and it connects
    // without a sign-in.
    ASSERT_TRUE(saveNow("admin@mini.local", "stale"));
    auto session = open(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->connection() != nullptr; }, 10000));
    server.live()->sendState(rfb::Status::disconnected, rfb::Error {rfb::Error::Kind::authentication, {}});
    // The flag is true after a rejection, and false when the form comes because nothing was
    // stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::needsPassword(true); }, 5000));
    EXPECT_EQ(stored("admin@mini.local"), std::nullopt);
    EXPECT_EQ(itemCount("admin@mini.local"), 0);
}

TEST_F(ViewerCredentialsInKeyring, RememberOffStoresNothingAndKeepsTheOldItem)
{
    auto session = open(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::needsPassword(false); }, 10000));
    session->signIn("admin", "typed", false);
    EXPECT_EQ(stored("admin@mini.local"), std::nullopt);
    EXPECT_EQ(itemCount("admin@mini.local"), 0);
    // Stored only now, after the session's lookup, so the session is still the one that found
    // nothing.
    ASSERT_TRUE(saveNow("admin@mini.local", "kept"));
    session->signIn("admin", "typed again", false);
    EXPECT_EQ(stored("admin@mini.local"), "kept");
}

TEST_F(ViewerCredentialsInKeyring, MacsWhoseAddressesCleanToOneHostShareThePassword)
{
    auto session = open(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::needsPassword(false); }, 10000));
    session->signIn("admin", "shared", true);
    // Waiting for this answer also makes sure the save is done before the second session looks the
    // password up.
    EXPECT_EQ(stored("admin@mini.local"), "shared");
    Mac other = Mac::makeNew();
    other.address = "  admin@mini.local ";
    other.user = "admin";
    auto second = open(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->connection() != nullptr; }, 10000));
    EXPECT_EQ(second->phase(), Phase::connecting());
}

TEST_F(ViewerCredentialsInKeyring, TwoMacsOnOneHostWithTheirOwnPortsKeepTheirOwnPasswords)
{
    Mac forwarded = Mac::makeNew();
    forwarded.address = "mini.local";
    forwarded.user = "admin";
    forwarded.screen.port = 5901;
    auto first = open(mac);
    auto second = open(forwarded);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return first->phase() == Phase::needsPassword(false) && second->phase() == Phase::needsPassword(false);
        },
        10000));
    first->signIn("admin", "on the default port", true);
    // The second session signs in last, so the server's live connection is its own and the
    // rejection below reaches it, not the first.
    second->signIn("admin", "through the tunnel", true);
    EXPECT_EQ(stored("admin@mini.local"), "on the default port");
    EXPECT_EQ(stored("admin@mini.local:5901"), "through the tunnel");

    // A rejection on one of them leaves the other's password alone.
    server.live()->sendState(rfb::Status::disconnected, rfb::Error {rfb::Error::Kind::authentication, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->phase() == Phase::needsPassword(true); }, 5000));
    EXPECT_EQ(stored("admin@mini.local:5901"), std::nullopt);
    EXPECT_EQ(stored("admin@mini.local"), "on the default port");
}

} // namespace
