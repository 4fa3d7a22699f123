// Handshake transcripts: server bytes in, client bytes and events out, fed whole and byte by byte.
#include "ProtocolHarness.h"
#include "rfb/VncAuthentication.h"

#include <gtest/gtest.h>

using namespace rfb;
using namespace rfbtest;

namespace {

// Both the options handed to the client and the expected clientSetup() bytes are built from this
// one list, so a change here reaches both sides of the comparison.
const std::vector<int32_t> encodings { encoding::raw, encoding::extendedDesktopSize };

ClientProtocol::Options options()
{
    ClientProtocol::Options o;
    o.encodings = encodings;
    return o;
}

// Sixteen bytes counting 0 to 15. The hex answers in the tables below hold for exactly this
// challenge, so changing one byte means working out every one of them again.
Bytes challenge()
{
    Bytes c(16);
    for (int i = 0; i < 16; ++i)
        c[size_t(i)] = uint8_t(i);
    return c;
}

// Takes two digits at a time, so "b866" gives the bytes 0xb8 and 0x66. The bound i + 1 keeps a
// pair from running past the end, which also means a lone last digit is dropped.
Bytes hex(const std::string& h)
{
    Bytes out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

// One successful connection. `server` and `client` each hold everything that side sends, joined in
// order, with no record of how the two interleave. An empty `credential` means the client is given
// none when it asks. `apple` comes last with a default so that rows can leave it out.
struct Transcript {
    const char* name;
    Bytes server;
    Bytes client;
    std::optional<Credential> credential;
    bool apple = false;
};

std::vector<Transcript> transcripts()
{
    // The size 4 by 2 appears again in clientSetup() and in the checks on FramebufferCreated; all
    // three have to agree.
    const Bytes init = Wire().serverInit(4, 2).bytes;
    const Bytes setup = clientSetup(encodings, 4, 2);
    // How to read a row, taking the first: the server sends its version, then { 1, 1 }, a count of
    // one and the type None, then a four-byte result of zero, then its init. The client echoes the
    // version, picks type 1, sends the shared flag 1 and then its setup. In the 3.3 rows the
    // client's type byte is absent, so a single { 1 } there is the shared flag.
    return {
        { "v3.8 None", concat({ bytesOf("RFB 003.008\n"), { 1, 1 }, { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.008\n"), { 1 }, { 1 }, setup }), std::nullopt },
        // 3.7 sends no SecurityResult after None.
        { "v3.7 None", concat({ bytesOf("RFB 003.007\n"), { 2, 5, 1 }, init }),
          concat({ bytesOf("RFB 003.007\n"), { 1 }, { 1 }, setup }), std::nullopt },
        // 3.3: the server picks the type as a U32; no type byte back, no SecurityResult for None.
        { "v3.3 None", concat({ bytesOf("RFB 003.003\n"), { 0, 0, 0, 1 }, init }),
          concat({ bytesOf("RFB 003.003\n"), { 1 }, setup }), std::nullopt },
        // Versions between and beyond: 3.5 speaks 3.3, 4.1 speaks 3.8.
        { "v3.5 as 3.3", concat({ bytesOf("RFB 003.005\n"), { 0, 0, 0, 1 }, init }),
          concat({ bytesOf("RFB 003.003\n"), { 1 }, setup }), std::nullopt },
        { "v4.1 as 3.8", concat({ bytesOf("RFB 004.001\n"), { 1, 1 }, { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.008\n"), { 1 }, { 1 }, setup }), std::nullopt },
        { "Apple 3.889", concat({ bytesOf("RFB 003.889\n"), { 1, 1 }, { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.008\n"), { 1 }, { 1 }, setup }), std::nullopt, true },
        // A Mac's list: with only a password, VNC authentication is chosen.
        { "v3.8 VNC auth", concat({ bytesOf("RFB 003.889\n"), { 5, 30, 33, 36, 2, 35 }, challenge(), { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.008\n"), { 2 }, hex("b8fd0e4f3ef7d9a47130bc2e197f04e2"), { 1 }, setup }),
          Credential::passwordOnly("password"), true },
        { "v3.3 VNC auth", concat({ bytesOf("RFB 003.003\n"), { 0, 0, 0, 2 }, challenge(), { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.003\n"), hex("adcfb66eea4b1c60bd19e881dfc0b94e"), { 1 }, setup }),
          Credential::passwordOnly("secret12") },
        // Offered None and VNC auth without a password: None.
        { "None preferred without password", concat({ bytesOf("RFB 003.008\n"), { 2, 2, 1 }, { 0, 0, 0, 0 }, init }),
          concat({ bytesOf("RFB 003.008\n"), { 1 }, { 1 }, setup }), std::nullopt },
    };
}

// The parameter is the largest number of bytes handed to the driver at a time.
class HandshakeTranscript : public ::testing::TestWithParam<size_t> { };

TEST_P(HandshakeTranscript, producesTheClientsBytesAndTheFramebuffer)
{
    for (const Transcript& t : transcripts()) {
        SCOPED_TRACE(t.name);
        ClientProtocol protocol(options());
        // Gives the row's credential whatever type is asked for, so a wrong choice of type shows
        // up in the output bytes and not here.
        Driver driver(protocol, [&](AuthenticationType) { return t.credential; });
        driver.receive(t.server, GetParam());
        const Outcome& out = driver.outcome();
        // The message is evaluated only when the expectation fails, that is, when there is a
        // failure to take the detail from.
        EXPECT_FALSE(out.failure()) << out.failure()->detail;
        EXPECT_EQ(out.output, t.client);
        // A failed ASSERT leaves the whole test function, so the rows after this one are not run.
        ASSERT_TRUE(protocol.isConnected());
        EXPECT_EQ(protocol.isAppleServer(), t.apple);
        const auto created = out.first<event::FramebufferCreated>();
        ASSERT_TRUE(created);
        EXPECT_EQ(created->width, 4);
        EXPECT_EQ(created->height, 2);
        EXPECT_EQ(created->desktopName, "desk");
        // Server bytes still pending here would mean the client connected without reading part of
        // the handshake.
        EXPECT_EQ(driver.pendingBytes(), 0u);
    }
}

// With a chunk of 1 every message arrives cut at each possible place, so a step that acts on an
// incomplete message fails here even if it passes on the whole stream.
INSTANTIATE_TEST_SUITE_P(Feeding, HandshakeTranscript, ::testing::Values(wholeStream, size_t(1)));

// VNC authentication uses only the first eight characters as its key, which is why "password" and
// "passwordLONGER" share an answer. "pass" covers a key that has to be padded, "secret12" one that
// fits exactly.
TEST(VncAuthentication, knownAnswers)
{
    const struct {
        const char* password;
        const char* answer;
    } cases[] = {
        { "password", "b8fd0e4f3ef7d9a47130bc2e197f04e2" },
        { "secret12", "adcfb66eea4b1c60bd19e881dfc0b94e" },
        { "pass", "5fb02f4e6ec9fda06c41df1f35015138" },
        { "passwordLONGER", "b8fd0e4f3ef7d9a47130bc2e197f04e2" },
    };
    // The same bytes as challenge(), in the fixed-size array given to vncAuthResponse(), so the
    // answers here match those in the transcripts.
    std::array<uint8_t, 16> c;
    for (int i = 0; i < 16; ++i)
        c[size_t(i)] = uint8_t(i);
    for (const auto& k : cases) {
        const auto response = vncAuthResponse(c, k.password);
        EXPECT_EQ(Bytes(response.begin(), response.end()), hex(k.answer)) << k.password;
    }
}

// `detail` is the client's own wording and `serverReason` the text the server sent. Both are
// compared exactly, so an empty string in a row demands that the field be empty.
struct Refusal {
    const char* name;
    Bytes server;
    std::optional<Credential> credential;
    Error::Kind kind;
    Error::Cause cause;
    std::string detail;
    std::string serverReason;
};

class HandshakeRefusal : public ::testing::TestWithParam<size_t> { };

TEST_P(HandshakeRefusal, endsWithTheRightError)
{
    // The result code decides the kind of error: 1 after a password is an authentication failure,
    // 2 a refusal by the server. The reason "go away\n" is expected without its line end. For
    // types 30 and 33 a password alone is not enough, whereas the transcript whose list also holds
    // type 2 succeeds with one.
    const Refusal cases[] = {
        { "3.8 wrong password with reason",
          concat({ bytesOf("RFB 003.008\n"), { 1, 2 }, challenge(), { 0, 0, 0, 1 }, Wire().string32("Nope").bytes }),
          Credential::passwordOnly("x"), Error::Kind::authentication, Error::Cause::unspecified, "", "Nope" },
        { "3.7 wrong password has no reason", concat({ bytesOf("RFB 003.007\n"), { 1, 2 }, challenge(), { 0, 0, 0, 1 } }),
          Credential::passwordOnly("x"), Error::Kind::authentication, Error::Cause::unspecified, "", "" },
        { "too many attempts", concat({ bytesOf("RFB 003.008\n"), { 1, 2 }, challenge(), { 0, 0, 0, 2 },
                                        Wire().string32("Too many").bytes }),
          Credential::passwordOnly("x"), Error::Kind::serverRefused, Error::Cause::unspecified, "", "Too many" },
        // A blacklisting server answers 3.3 and a failure whatever we hoped for.
        { "3.3 refusal", concat({ bytesOf("RFB 003.003\n"), { 0, 0, 0, 0 }, Wire().string32("blacklisted").bytes }),
          std::nullopt, Error::Kind::serverRefused, Error::Cause::unspecified, "", "blacklisted" },
        { "empty list", concat({ bytesOf("RFB 003.008\n"), { 0 }, Wire().string32("go away\n").bytes }), std::nullopt,
          Error::Kind::serverRefused, Error::Cause::unspecified, "", "go away" },
        { "nothing supported", concat({ bytesOf("RFB 003.008\n"), { 2, 33, 35 } }), std::nullopt,
          Error::Kind::unsupportedSecurity, Error::Cause::unspecified, "it offers types 33, 35", "" },
        { "password needed, none held", concat({ bytesOf("RFB 003.008\n"), { 1, 2 } }), std::nullopt,
          Error::Kind::authentication, Error::Cause::needsPassword, "", "" },
        { "user name needed, none held", concat({ bytesOf("RFB 003.889\n"), { 2, 30, 33 } }),
          Credential::passwordOnly("pw"), Error::Kind::authentication, Error::Cause::needsUsernameAndPassword, "", "" },
        { "not RFB", bytesOf("HTTP/1.1 400\r\n"), std::nullopt, Error::Kind::protocol, Error::Cause::unspecified,
          "it does not speak the screen-sharing protocol (RFB)", "" },
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        ClientProtocol protocol(options());
        // An empty credential returned from here is an answer, namely that there is none, and ends
        // in needsPassword. A driver with no callback leaves the protocol waiting instead, as the
        // next test shows.
        Driver driver(protocol, [&](AuthenticationType) { return r.credential; });
        driver.receive(r.server, GetParam());
        const auto error = driver.outcome().failure();
        // Stops before the lines below dereference an empty error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, r.kind);
        EXPECT_EQ(error->cause, r.cause);
        EXPECT_EQ(error->detail, r.detail);
        EXPECT_EQ(error->serverReason, r.serverReason);
        EXPECT_FALSE(protocol.isConnected());
    }
}

INSTANTIATE_TEST_SUITE_P(Feeding, HandshakeRefusal, ::testing::Values(wholeStream, size_t(1)));

// The server offers None and VNC authentication. The client asks for a password first, although
// None would do, because the choice depends on the reply: with no password the transcripts above
// expect type 1, with one this test expects type 2.
TEST(Handshake, waitsForCredentialsBeforeChoosingTheType)
{
    ClientProtocol protocol(options());
    Driver driver(protocol);
    // No answer wired: the core must hold the challenge that follows until credentials come.
    driver.receive(concat({ bytesOf("RFB 003.008\n"), { 2, 1, 2 } }), wholeStream);
    ASSERT_TRUE(protocol.isWaitingForCredentials());
    EXPECT_FALSE(protocol.expectsServerBytes()); // a slow user is not a stalled server
    const auto asked = driver.outcome().first<event::CredentialsNeeded>();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->type, AuthenticationType::vncPassword);
    // Only the version has gone out; a type byte here would mean the choice was made before the
    // user replied.
    EXPECT_EQ(driver.outcome().output, bytesOf("RFB 003.008\n"));

    protocol.supplyCredential(Credential::passwordOnly("pass"));
    driver.receive(challenge(), wholeStream);
    // The output accumulates from the start of the connection, so the version is expected again
    // ahead of the type byte and the answer.
    EXPECT_EQ(driver.outcome().output,
              concat({ bytesOf("RFB 003.008\n"), { 2 }, hex("5fb02f4e6ec9fda06c41df1f35015138") }));
}

// The list holds both 30 and 2. The user name is what makes the difference: a password alone leads
// to type 2 in the transcripts, while a full credential leads to 30 here. The server's bytes end
// with the list, so the chosen type is the last byte expected.
TEST(Handshake, asksForAppleCredentialsWhenTheServerOffersThem)
{
    ClientProtocol protocol(options());
    // Stays empty if the callback is never called, which makes the comparison below fail.
    std::optional<AuthenticationType> asked;
    Driver driver(protocol, [&](AuthenticationType t) {
        asked = t;
        return Credential::usernameAndPassword("ann", "pw");
    });
    driver.receive(concat({ bytesOf("RFB 003.889\n"), { 5, 30, 33, 36, 2, 35 } }), wholeStream);
    EXPECT_EQ(asked, AuthenticationType::appleDiffieHellman);
    EXPECT_EQ(driver.outcome().output, concat({ bytesOf("RFB 003.008\n"), { 30 } }));
}

TEST(AuthenticationTypes, tellWhatTheyNeed)
{
    EXPECT_FALSE(requiresUsername(AuthenticationType::none));
    EXPECT_FALSE(requiresPassword(AuthenticationType::none));
    EXPECT_FALSE(requiresUsername(AuthenticationType::vncPassword));
    EXPECT_TRUE(requiresPassword(AuthenticationType::vncPassword));
    EXPECT_TRUE(requiresUsername(AuthenticationType::appleDiffieHellman));
    EXPECT_TRUE(requiresPassword(AuthenticationType::appleDiffieHellman));
}

} // namespace
