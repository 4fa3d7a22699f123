// Clipboard redirection in both directions: Latin-1 cut text, and UTF-8 through the Extended
// Clipboard once the server has sent its caps. Transcripts run whole and one byte at a time.
#include "ProtocolHarness.h"

#include "rfb/ExtendedClipboard.h"
#include "rfb/Limits.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace rfb;
using namespace rfbtest;

namespace {

const std::vector<int32_t> encodings { encoding::raw, clipboard::pseudoEncoding };

constexpr uint32_t allActions
    = clipboard::caps | clipboard::request | clipboard::peek | clipboard::notify | clipboard::provide;

struct Session {
    explicit Session(std::vector<int32_t> asked = encodings, bool redirection = true)
        : protocol([&] {
            ClientProtocol::Options o;
            o.encodings = asked;
            o.clipboardRedirection = redirection;
            return o;
        }())
        , driver(protocol)
        , asked(std::move(asked))
    {
        driver.receive(handshakeTo(8, 8), wholeStream);
    }
    // What the client sent since the last call.
    Bytes sent()
    {
        Bytes all = afterSetup(driver.outcome(), asked, 8, 8);
        Bytes fresh(all.begin() + ptrdiff_t(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
    void input() { driver.digest(); }

    ClientProtocol protocol;
    Driver driver;
    std::vector<int32_t> asked;
    size_t seen = 0;
};

// An extended ServerCutText: type 3, padding, minus the body's size, the body.
Bytes serverExtended(const Bytes& body)
{
    return Wire().u8(3).zeros(3).s32(-int32_t(body.size())).raw(body).bytes;
}
Bytes clientExtended(const Bytes& body)
{
    return Wire().u8(6).zeros(3).s32(-int32_t(body.size())).raw(body).bytes;
}
Bytes serverCaps(uint32_t textLimit = 20'000'000)
{
    // Text, RTF and HTML, as TigerVNC offers them: one size each.
    return serverExtended(Wire().u32(allActions | 0x7).u32(textLimit).u32(0).u32(0).bytes);
}
Bytes zlibbed(const Bytes& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, plain.data(), uLong(plain.size()), 9);
    packed.resize(size);
    return packed;
}
// What TigerVNC and libvncserver both send: a stream of its own per message, ended by a sync flush.
Bytes syncFlushed(const Bytes& plain)
{
    z_stream stream {};
    deflateInit(&stream, 9);
    Bytes packed(deflateBound(&stream, uLong(plain.size())) + 16);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = uInt(plain.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_SYNC_FLUSH);
    packed.resize(packed.size() - stream.avail_out);
    deflateEnd(&stream);
    return packed;
}
// Inflates a message's stream on a fresh inflater, as both server families do; the stream must be
// sync-flushed, not finished (libvncserver servers drop a client that finishes it).
Bytes unzlibbed(std::span<const uint8_t> packed, size_t size)
{
    z_stream stream {};
    inflateInit(&stream);
    Bytes plain(size);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    stream.next_out = plain.data();
    stream.avail_out = uInt(plain.size());
    EXPECT_EQ(inflate(&stream, Z_SYNC_FLUSH), Z_OK) << "finished or broken";
    EXPECT_EQ(stream.avail_in, 0u);
    plain.resize(plain.size() - stream.avail_out);
    inflateEnd(&stream);
    return plain;
}
// The server provides text as it is on the wire: CR LF line ends and a NUL.
Bytes serverProvide(const std::string& wireText, Bytes (*pack)(const Bytes&) = zlibbed)
{
    const Bytes plain = Wire().u32(uint32_t(wireText.size())).text(wireText).bytes;
    return serverExtended(Wire().u32(clipboard::provide | clipboard::textFormat).raw(pack(plain)).bytes);
}

class ExtendedClipboard : public ::testing::TestWithParam<size_t> { };

TEST_P(ExtendedClipboard, serverTextArrivesAsUtf8WithPlainLineEnds)
{
    Session s;
    s.sent();
    const std::string text = "Gr\u00FC\u00DFe\r\naus \u2713 Cupertino";
    s.driver.receive(concat({ serverCaps(), serverExtended(Wire().u32(clipboard::notify | clipboard::textFormat).bytes),
                              serverProvide(text + '\0') }),
                     GetParam());
    ASSERT_FALSE(s.driver.outcome().failure()) << s.driver.outcome().failure()->detail;
    // Our caps (text, every action, our limit), then a request for the text the server announced.
    const Bytes want = concat({ clientExtended(Wire().u32(allActions | clipboard::textFormat)
                                                   .u32(limits::maxCutTextLength)
                                                   .bytes),
                                clientExtended(Wire().u32(clipboard::request | clipboard::textFormat).bytes) });
    EXPECT_EQ(s.sent(), want);
    const auto cuts = s.driver.outcome().all<event::ServerCutText>();
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].utf8, "Gr\u00FC\u00DFe\naus \u2713 Cupertino");
}

TEST_P(ExtendedClipboard, finishedAndSyncFlushedStreamsAreReadAlikeOnePerMessage)
{
    Session s;
    s.driver.receive(serverCaps(), GetParam());
    s.driver.receive(concat({ serverProvide(std::string("one\0", 4), syncFlushed),
                              serverProvide(std::string("two\0", 4), zlibbed),
                              serverProvide(std::string("three\0", 6), syncFlushed) }),
                     GetParam());
    ASSERT_FALSE(s.driver.outcome().failure()) << s.driver.outcome().failure()->detail;
    const auto cuts = s.driver.outcome().all<event::ServerCutText>();
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[0].utf8, "one");
    EXPECT_EQ(cuts[1].utf8, "two");
    EXPECT_EQ(cuts[2].utf8, "three");
}

TEST_P(ExtendedClipboard, everyProvideIsAStreamOfItsOwn)
{
    Session s;
    s.driver.receive(serverCaps(), GetParam());
    for (const std::string text : { "first", "second" }) {
        s.sent();
        s.protocol.clientCutText(text);
        s.input();
        s.sent();
        s.driver.receive(serverExtended(Wire().u32(clipboard::request | clipboard::textFormat).bytes), GetParam());
        const Bytes provide = s.sent();
        ASSERT_GT(provide.size(), 12u);
        const std::string wire = text + std::string(1, '\0');
        EXPECT_EQ(unzlibbed(std::span(provide).subspan(12), 64), Wire().u32(uint32_t(wire.size())).text(wire).bytes);
    }
}

TEST_P(ExtendedClipboard, localTextIsAnnouncedAndProvidedWhenAskedFor)
{
    Session s;
    s.driver.receive(serverCaps(), GetParam());
    s.sent();
    s.protocol.clientCutText("zwei\nZeilen \u2713");
    s.input();
    EXPECT_EQ(s.sent(), clientExtended(Wire().u32(clipboard::notify | clipboard::textFormat).bytes));

    s.driver.receive(serverExtended(Wire().u32(clipboard::request | clipboard::textFormat).bytes), GetParam());
    const Bytes provide = s.sent();
    ASSERT_GT(provide.size(), 12u);
    EXPECT_EQ(Bytes(provide.begin(), provide.begin() + 4), (Bytes { 6, 0, 0, 0 }));
    EXPECT_EQ(Bytes(provide.begin() + 8, provide.begin() + 12),
              Wire().u32(clipboard::provide | clipboard::textFormat).bytes);
    const std::string wire = "zwei\r\nZeilen \u2713" + std::string(1, '\0');
    EXPECT_EQ(unzlibbed(std::span(provide).subspan(12), 64), Wire().u32(uint32_t(wire.size())).text(wire).bytes);

    // A peek is answered with what there is.
    s.driver.receive(serverExtended(Wire().u32(clipboard::peek).bytes), GetParam());
    EXPECT_EQ(s.sent(), clientExtended(Wire().u32(clipboard::notify | clipboard::textFormat).bytes));
}

TEST_P(ExtendedClipboard, textBeyondTheServersLimitIsNotOffered)
{
    Session s;
    s.driver.receive(serverCaps(8), GetParam());
    s.sent();
    s.protocol.clientCutText("more than eight");
    s.input();
    EXPECT_EQ(s.sent(), clientExtended(Wire().u32(clipboard::notify).bytes));
    // Said, so that the viewer can tell the user why the Mac's clipboard did not change.
    const auto refused = s.driver.outcome().all<event::ClipboardRefused>();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].size, 16u); // the text, its NUL
    EXPECT_EQ(refused[0].limit, 8u);
    s.driver.receive(serverExtended(Wire().u32(clipboard::request | clipboard::textFormat).bytes), GetParam());
    const Bytes provide = s.sent();
    ASSERT_GT(provide.size(), 12u);
    EXPECT_EQ(Bytes(provide.begin() + 8, provide.begin() + 12), Wire().u32(clipboard::provide).bytes);
}

INSTANTIATE_TEST_SUITE_P(Feeding, ExtendedClipboard, ::testing::Values(wholeStream, size_t(1)));

// Before the server's caps, and with servers that never send them, the clipboard is Latin-1.
TEST(LegacyClipboard, latin1BothWaysWithOtherCharactersReplaced)
{
    Session s;
    s.sent();
    s.driver.receive(Wire().u8(3).zeros(3).u32(5).text("caf").u8(0xE9).text("\n").bytes, 1);
    const auto cut = s.driver.outcome().first<event::ServerCutText>();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->utf8, "caf\u00E9\n");
    s.protocol.clientCutText("\u00E9t\u00E9 \u2713\xFF");
    s.input();
    EXPECT_EQ(s.sent(), Wire().u8(6).zeros(3).u32(5).u8(0xE9).text("t").u8(0xE9).text(" ?").bytes);
}

struct Refused {
    const char* name;
    std::vector<int32_t> asked;
    Bytes server;
};

// Every size is checked before anything is allocated or inflated for it.
TEST(ExtendedClipboardLimits, malformedOrOversizedMessagesEndTheSession)
{
    const uint32_t tooLong = limits::maxCutTextLength + 1;
    const Refused cases[] = {
        { "never asked for", { encoding::raw }, serverExtended(Wire().u32(clipboard::peek).bytes) },
        { "body over the limit", encodings, Wire().u8(3).zeros(3).s32(-int32_t(tooLong)).bytes },
        { "the most negative length", encodings, Wire().u8(3).zeros(3).u32(0x80000000u).bytes },
        { "no flags", encodings, serverExtended(Wire().u16(0).bytes) },
        { "caps without their sizes", encodings, serverExtended(Wire().u32(allActions | 0x7).u32(1).bytes) },
        { "text that inflates past the limit", encodings,
          serverExtended(Wire()
                             .u32(clipboard::provide | clipboard::textFormat)
                             .raw(zlibbed(Wire().u32(tooLong).zeros(64).bytes))
                             .bytes) },
        { "text shorter than its size", encodings,
          serverExtended(Wire()
                             .u32(clipboard::provide | clipboard::textFormat)
                             .raw(zlibbed(Wire().u32(100).text("short").bytes))
                             .bytes) },
        { "corrupt zlib", encodings,
          serverExtended(Wire().u32(clipboard::provide | clipboard::textFormat).u32(0xDEADBEEF).bytes) },
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.name);
        Session s(r.asked);
        s.driver.receive(r.server, wholeStream);
        const auto error = s.driver.outcome().failure();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, Error::Kind::protocol);
        EXPECT_TRUE(s.driver.outcome().all<event::ServerCutText>().empty());
    }
}

TEST(ExtendedClipboardLimits, redirectionOffAsksForNothingAndSendsNothing)
{
    Session s(encodings, false);
    // SetEncodings leaves the Extended Clipboard out.
    EXPECT_EQ(s.driver.outcome().output, concat({ bytesOf("RFB 003.008\n"), { 1 }, { 1 },
                                                  clientSetup({ encoding::raw }, 8, 8) }));
    s.protocol.clientCutText("local");
    s.input();
    s.driver.receive(serverCaps(), wholeStream);
    EXPECT_TRUE(s.driver.outcome().failure()); // not asked for, so not accepted
    EXPECT_EQ(s.driver.outcome().output.size(), 12 + 2 + clientSetup({ encoding::raw }, 8, 8).size());
}

} // namespace
