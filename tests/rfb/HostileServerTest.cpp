// A hostile or broken server: every bad size or value ends the session with a protocol error, before
// anything is allocated for it, whether the bytes arrive whole or one at a time.
#include "ProtocolHarness.h"

#include <gtest/gtest.h>


using namespace rfb;
using namespace rfbtest;

namespace {

struct Hostile {
    const char* name;
    Bytes server; // everything after the 3.8 None handshake up to SecurityResult
    Error::Kind kind = Error::Kind::protocol;
};

Bytes afterHandshake(Bytes b) { return concat({ bytesOf("RFB 003.008\n"), { 1, 1 }, { 0, 0, 0, 0 }, b }); }
Bytes session(Bytes b) { return concat({ handshakeTo(64, 32), b }); }

std::vector<Hostile> cases()
{
    return {
        { "framebuffer too wide", afterHandshake(Wire().serverInit(20000, 10).bytes) },
        { "framebuffer too many pixels", afterHandshake(Wire().serverInit(16384, 16384).bytes) },
        { "desktop name of 2 GiB", afterHandshake(Wire().u16(8).u16(8).zeros(16).u32(0x80000000).bytes) },
        { "reason of 4 GiB", concat({ bytesOf("RFB 003.008\n"), { 0 }, Wire().u32(0xFFFFFFFF).bytes }) },
        { "rectangle past the right edge", session(Wire().updateHeader(1).rect(60, 0, 5, 1, encoding::raw).bytes) },
        { "rectangle past the bottom", session(Wire().updateHeader(1).rect(0, 32, 1, 1, encoding::raw).bytes) },
        { "rectangle whose end overflows 16 bits",
          session(Wire().updateHeader(1).rect(65535, 65535, 65535, 65535, encoding::raw).bytes) },
        { "CopyRect outside", session(Wire().updateHeader(1).rect(0, 0, 65, 1, encoding::copyRect).u16(0).u16(0).bytes) },
        { "encoding never asked for", session(Wire().updateHeader(1).rect(0, 0, 1, 1, 99).bytes) },
        { "cut text of 4 GiB", session(Wire().u8(3).zeros(3).u32(0xFFFFFFFF).bytes) },
        { "extended clipboard without its flags", session(Wire().u8(3).zeros(3).s32(-2).zeros(2).bytes) },
        { "cursor of 1000×1000", session(Wire().updateHeader(1).rect(0, 0, 1000, 1000, encoding::cursor).bytes) },
        { "desktop size too large", session(Wire().updateHeader(1).rect(0, 0, 40000, 10, encoding::desktopSize).bytes) },
        { "extended desktop size too large",
          session(Wire().updateHeader(1).rect(0, 0, 30000, 30000, encoding::extendedDesktopSize).u8(0).zeros(3).bytes) },
        { "unknown message type", session({ 77 }) },
        { "Diffie-Hellman key of 0 bytes", concat({ bytesOf("RFB 003.889\n"), { 1, 30 }, Wire().u16(2).u16(0).bytes }) },
    };
}

class HostileServer : public ::testing::TestWithParam<size_t> { };

TEST_P(HostileServer, endsTheSessionWithAClearError)
{
    for (const Hostile& h : cases()) {
        SCOPED_TRACE(h.name);
        ClientProtocol protocol(ClientProtocol::Options {});
        Driver driver(protocol, [](AuthenticationType) { return Credential::usernameAndPassword("u", "p"); });
        // Trailing junk must be swallowed after the failure, not parsed.
        driver.receive(concat({ h.server, Bytes(64, 0xAB) }), GetParam());
        const auto error = driver.outcome().failure();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, h.kind);
        EXPECT_FALSE(error->detail.empty());
        EXPECT_TRUE(error->shouldDisplayToUser());
        // The reason reads as a clause of the viewer's sentence: no full stop of its own, and the remote
        // end is "the computer".
        const std::string& detail = error->detail;
        EXPECT_NE(detail.back(), '.') << detail;
        EXPECT_EQ(detail.find("server"), std::string::npos) << detail;
        EXPECT_TRUE(protocol.hasFailed());
        EXPECT_EQ(driver.outcome().all<event::Failed>().size(), 1u);
        EXPECT_EQ(driver.pendingBytes(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Feeding, HostileServer, ::testing::Values(wholeStream, size_t(1)));

TEST(HostileServer, screenCountIsBoundedByItsByte)
{
    // 255 screens is the most the message can carry; all of them are read and kept.
    Wire w;
    w.updateHeader(1).rect(0, 0, 255, 1, encoding::extendedDesktopSize).u8(255).zeros(3);
    for (uint32_t i = 0; i < 255; ++i)
        w.u32(i).u16(uint16_t(i)).u16(0).u16(1).u16(1).u32(0);
    ClientProtocol protocol(ClientProtocol::Options {});
    Driver driver(protocol);
    driver.receive(session(w.bytes), wholeStream);
    ASSERT_FALSE(driver.outcome().failure());
    EXPECT_EQ(protocol.framebuffer().screens().size(), 255u);
}

TEST(HostileServer, aPartialMessageIsHeldNotGuessed)
{
    // Half a rectangle header: the core waits and says it expects more, so the transport can time out.
    ClientProtocol protocol(ClientProtocol::Options {});
    Driver driver(protocol);
    driver.receive(session(Wire().updateHeader(1).u16(0).u16(0).bytes), wholeStream);
    EXPECT_FALSE(driver.outcome().failure());
    EXPECT_TRUE(protocol.expectsServerBytes());
}

} // namespace
