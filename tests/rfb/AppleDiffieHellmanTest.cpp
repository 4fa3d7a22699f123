// Apple's Diffie-Hellman sign-in against an in-test server that does the server's half with GMP.
#include "ProtocolHarness.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <nettle/aes.h>
#include <nettle/md5.h>

#include <random>

using namespace rfb;
using namespace rfbtest;

namespace {

// Runs the client protocol's sign-in of security type 30 against a small server built on GMP and
// Nettle. signIn feeds the client the version line, the offered types and the server's parameters,
// then cuts the client's answer out of its output. DiffieHellmanServer::read derives the same
// shared secret from that answer and decrypts the credentials, so a match shows that both halves
// agree. The client's random numbers come from a seed, which makes every exchange repeatable.
constexpr size_t keyLength = 128; // bytes; a Mac uses 512, the arithmetic is the same

// Writes v big-endian at the right end of a zero-filled buffer. For 0x1234 and length 4, the 13
// bits give n = 2, and the bytes go to offset 2: 00 00 12 34. The value must fit in length bytes,
// or the offset length - n would wrap around.
Bytes exportPadded(const mpz_t v, size_t length)
{
    Bytes out(length, 0);
    const size_t n = (mpz_sizeinbase(v, 2) + 7) / 8;
    size_t written = 0;
    mpz_export(out.data() + (length - n), &written, 1, 1, 1, 0, v);
    return out;
}

// The server's half: parameters out, the client's answer checked and decrypted.
class DiffieHellmanServer {
public:
    DiffieHellmanServer()
    {
        mpz_inits(m_prime, m_secret, m_public, nullptr);
        // Any odd modulus of full length works for the arithmetic under test.
        mpz_ui_pow_ui(m_prime, 2, keyLength * 8);
        // 2^1024 itself would take 129 bytes; subtracting a small odd number leaves an odd value
        // that fills exactly 128.
        mpz_sub_ui(m_prime, m_prime, 1093337);
        mpz_set_str(m_secret, "123456789abcdef0123456789abcdef0123456789abcdef", 16);
        mpz_t g;
        mpz_init_set_ui(g, 5);
        mpz_powm(m_public, g, m_secret, m_prime);
        mpz_clear(g);
    }
    ~DiffieHellmanServer() { mpz_clears(m_prime, m_secret, m_public, nullptr); }

    Bytes parameters() const
    {
        Wire w;
        // Order on the wire: generator and length as 16-bit numbers, then modulus and public
        // value, each padded to that length.
        w.u16(5).u16(uint16_t(keyLength)).raw(exportPadded(m_prime, keyLength)).raw(exportPadded(m_public, keyLength));
        return w.bytes;
    }

    struct Answer {
        Bytes shared; // the L-byte shared secret as the server computes it
        std::string username;
        std::string password;
    };
    // The answer is 128 encrypted bytes followed by the client's public value. Raising that value
    // to the server's secret gives the shared secret, and the MD5 of its padded bytes is the
    // AES-128 key. The decrypted block holds two 64-byte fields, the user name first and the
    // password from offset 64.
    Answer read(const Bytes& answer) const
    {
        EXPECT_EQ(answer.size(), 128 + keyLength);
        mpz_t clientPublic, shared;
        mpz_inits(clientPublic, shared, nullptr);
        mpz_import(clientPublic, keyLength, 1, 1, 1, 0, answer.data() + 128);
        mpz_powm(shared, clientPublic, m_secret, m_prime);
        Answer a;
        a.shared = exportPadded(shared, keyLength);
        mpz_clears(clientPublic, shared, nullptr);

        uint8_t key[MD5_DIGEST_SIZE];
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, a.shared.size(), a.shared.data());
        md5_digest(&md5, sizeof key, key);
        aes128_ctx aes;
        aes128_set_decrypt_key(&aes, key);
        uint8_t plain[128];
        aes128_decrypt(&aes, sizeof plain, plain, answer.data());
        // The search for the terminating NUL stops at 64 bytes, so a field without one cannot run
        // on into the password.
        a.username = std::string(reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), 64));
        a.password = std::string(reinterpret_cast<const char*>(plain + 64),
                                 strnlen(reinterpret_cast<const char*>(plain + 64), 64));
        return a;
    }

private:
    mpz_t m_prime, m_secret, m_public;
};

struct SignIn {
    Outcome outcome;
    Bytes answer; // the client's bytes after the security type
};

SignIn signIn(const DiffieHellmanServer& server, const std::string& user, const std::string& password,
              unsigned seed, size_t chunk)
{
    ClientProtocol::Options options;
    std::mt19937 generator(seed);
    // The generator is captured by value and advances inside the lambda, hence mutable. The same
    // seed therefore yields the same client key in a later call.
    options.random = [generator](std::span<uint8_t> out) mutable {
        for (auto& b : out)
            b = uint8_t(generator());
    };
    ClientProtocol protocol(options);
    Driver driver(protocol, [&](AuthenticationType) { return Credential::usernameAndPassword(user, password); });
    // The list 2, 30, 2 is a count of two followed by the types 30 and 2, so the client has a
    // choice to make.
    driver.receive(concat({ bytesOf("RFB 003.889\n"), { 2, 30, 2 }, server.parameters() }), chunk);
    SignIn result { driver.outcome(), {} };
    // The client's version line takes bytes 0 to 11 and the chosen type is byte 12. With no output
    // beyond those, the answer stays empty.
    const size_t prefix = 12 + 1; // version, chosen type
    if (result.outcome.output.size() > prefix)
        result.answer.assign(result.outcome.output.begin() + prefix, result.outcome.output.end());
    return result;
}

class AppleDiffieHellman : public ::testing::TestWithParam<size_t> { };

TEST_P(AppleDiffieHellman, theServerRecoversTheCredentials)
{
    const DiffieHellmanServer server;
    const struct {
        std::string user, password;
    } cases[] = {
        { "ann", "secret" },
        { "Zoë Straße 日本", "пароль✓" }, // multi-byte UTF-8 travels as it is
        { std::string(63, 'u'), std::string(63, 'p') }, // the longest that leaves room for the NUL
        { "", "only-a-password" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const SignIn s = signIn(server, c.user, c.password, 1, GetParam());
        if (c.user.empty()) {
            // An empty user name counts as none: VNC authentication is chosen instead.
            EXPECT_EQ(s.outcome.output.at(12), 2);
            continue;
        }
        ASSERT_FALSE(s.outcome.failure()) << s.outcome.failure()->detail;
        ASSERT_EQ(s.outcome.output.at(12), 30);
        const auto answer = server.read(s.answer);
        EXPECT_EQ(answer.username, c.user);
        EXPECT_EQ(answer.password, c.password);
    }
}

TEST_P(AppleDiffieHellman, aSharedSecretWithALeadingZeroByteStillWorks)
{
    // About one key in 256 has a shared secret whose first byte is 0; it must be hashed padded to L.
    const DiffieHellmanServer server;
    int found = 0;
    // At one in 256, the 3999 seeds should give about 15 hits, so finding two is practically
    // certain. The search feeds the whole stream at once, whatever the test's parameter.
    for (unsigned seed = 1; seed < 4000 && found < 2; ++seed) {
        const SignIn s = signIn(server, "ann", "pw", seed, wholeStream);
        const auto answer = server.read(s.answer);
        if (answer.shared.front() != 0)
            continue;
        ++found;
        // The same seed reproduces the same shared secret, now with the input cut up as the
        // parameter says.
        const SignIn again = signIn(server, "ann", "pw", seed, GetParam());
        const auto check = server.read(again.answer);
        EXPECT_EQ(check.username, "ann") << "seed " << seed;
        EXPECT_EQ(check.password, "pw") << "seed " << seed;
    }
    EXPECT_EQ(found, 2);
}

TEST_P(AppleDiffieHellman, tooLongCredentialsAreRefusedBeforeSending)
{
    const DiffieHellmanServer server;
    // 64 bytes fill a field and leave no room for the NUL, so this is the first length to be
    // refused; 63 is accepted above.
    for (size_t length : { size_t(64), size_t(65) }) {
        for (bool longUser : { true, false }) {
            const std::string text(length, 'x');
            const SignIn s = signIn(server, longUser ? text : "ann", longUser ? "pw" : text, 1, GetParam());
            const auto error = s.outcome.failure();
            ASSERT_TRUE(error) << length;
            EXPECT_EQ(error->kind, Error::Kind::authentication);
            EXPECT_TRUE(s.answer.empty()) << "nothing beyond the version may be sent";
        }
    }
}

TEST(AppleDiffieHellmanParameters, degenerateValuesAreProtocolErrors)
{
    const auto run = [](uint16_t g, Bytes prime, Bytes serverPublic) {
        ClientProtocol protocol(ClientProtocol::Options {});
        Driver driver(protocol, [](AuthenticationType) { return Credential::usernameAndPassword("a", "b"); });
        Wire w;
        w.u16(g).u16(uint16_t(prime.size())).raw(prime).raw(serverPublic);
        driver.receive(concat({ bytesOf("RFB 003.889\n"), { 1, 30 }, w.bytes }), wholeStream);
        return driver.outcome().failure();
    };
    const Bytes p { 0xFF, 0xFF, 0xFF, 0xC5 }; // odd
    // The control case: these values are accepted, so each failure below comes from the one value
    // that was changed.
    EXPECT_FALSE(run(5, p, { 0, 0, 0x12, 0x34 }));
    EXPECT_TRUE(run(5, p, { 0, 0, 0, 1 }));               // public value 1
    // p - 1 is -1 modulo p, so its powers are only 1 and p - 1, and the shared secret could be
    // guessed.
    EXPECT_TRUE(run(5, p, { 0xFF, 0xFF, 0xFF, 0xC4 }));   // p - 1
    // Every power of 1 is 1, so the client's public value would not depend on its secret.
    EXPECT_TRUE(run(1, p, { 0, 0, 0x12, 0x34 }));         // generator 1
    EXPECT_TRUE(run(5, { 0xFF, 0xFF, 0xFF, 0xC4 }, { 0, 0, 0x12, 0x34 })); // even modulus
    const auto tooLong = [] {
        ClientProtocol protocol(ClientProtocol::Options {});
        Driver driver(protocol, [](AuthenticationType) { return Credential::usernameAndPassword("a", "b"); });
        // Only the declared length of 5000 is sent, with no modulus after it, so the client must
        // fail on the number itself instead of waiting for more data.
        driver.receive(concat({ bytesOf("RFB 003.889\n"), { 1, 30 }, Wire().u16(5).u16(5000).bytes }), wholeStream);
        return driver.outcome().failure();
    }();
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->kind, Error::Kind::protocol);
}

// The parameter is the chunk size handed to the driver; with 1, each message arrives byte by byte
// and parsing has to resume at every position.
INSTANTIATE_TEST_SUITE_P(Feeding, AppleDiffieHellman, ::testing::Values(wholeStream, size_t(1)));

} // namespace
