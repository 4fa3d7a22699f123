// libFuzzer target for the clipboard text the client sends: local text (any bytes) goes out through
// the Latin-1 ClientCutText and the Extended Clipboard writers, and must read back, with the
// program's own reader, as the text the server is meant to get; a server's stated limit is never
// exceeded, and text over it is refused rather than cut short.
//
// Input: the server's text limit (two bytes, big-endian; 0 states none), then the local text.
#include "Require.h"
#include "rfb/ClientMessages.h"
#include "rfb/ClientProtocol.h"
#include "rfb/ExtendedClipboard.h"
#include "rfb/Limits.h"
#include "rfb/Text.h"
#include "rfb/ProtocolHarness.h"

#include <string>
#include <string_view>

using namespace rfb;

namespace {

// The text a server reads from a provide of `local`: line ends are CR LF on the wire and a NUL ends
// the text, so CR LF comes back as LF and nothing after a NUL arrives.
std::string asServerGetsIt(const std::string& local)
{
    const std::string_view valid = std::string_view(local).substr(0, local.find('\0'));
    std::string text;
    for (size_t i = 0; i < valid.size(); ++i)
        if (!(valid[i] == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n'))
            text += valid[i];
    return text;
}

// The body of the one whole extended ClientCutText in `out`.
std::span<const uint8_t> extendedBody(const clipboard::Bytes& out)
{
    FUZZ_REQUIRE(out.size() >= 12 && out[0] == 6 && out[1] == 0 && out[2] == 0 && out[3] == 0);
    const auto length = int32_t(uint32_t(out[4]) << 24 | uint32_t(out[5]) << 16 | uint32_t(out[6]) << 8 | out[7]);
    FUZZ_REQUIRE(length < 0 && size_t(-int64_t(length)) == out.size() - 8);
    return std::span(out).subspan(8);
}

clipboard::Message readBack(const clipboard::Bytes& out, uint32_t maxTextBytes = limits::maxCutTextLength)
{
    return clipboard::read(extendedBody(out), maxTextBytes);
}

void checkWriters(const std::string& local)
{
    const std::string valid = text::validUtf8(local);
    clipboard::Bytes out;
    clipboard::writeProvide(out, valid);
    const clipboard::Message provided = readBack(out);
    FUZZ_REQUIRE(provided.flags == (clipboard::provide | clipboard::textFormat));
    FUZZ_REQUIRE(provided.text == asServerGetsIt(valid));
    // The size held against a server's limit is the size on the wire, to the byte.
    const size_t wire = clipboard::wireSize(valid);
    FUZZ_REQUIRE(wire >= 1 && wire <= clipboard::wireSize(local));
    bool refused = false;
    try {
        readBack(out, uint32_t(wire - 1));
    } catch (const ProtocolError&) {
        refused = true;
    }
    FUZZ_REQUIRE(refused);

    out.clear();
    clipboard::writeProvide(out, std::nullopt);
    const clipboard::Message none = readBack(out);
    FUZZ_REQUIRE(none.flags == clipboard::provide && !none.text);
    for (const bool hasText : {false, true}) {
        out.clear();
        clipboard::writeNotify(out, hasText);
        FUZZ_REQUIRE(readBack(out).flags == (clipboard::notify | (hasText ? clipboard::textFormat : 0)));
    }
    out.clear();
    clipboard::writeRequest(out);
    FUZZ_REQUIRE(readBack(out).flags == (clipboard::request | clipboard::textFormat));
    out.clear();
    clipboard::writeCaps(out, uint32_t(local.size()));
    const clipboard::Message caps = readBack(out);
    FUZZ_REQUIRE(caps.has(clipboard::caps) && caps.has(clipboard::textFormat) && caps.textLimit == local.size());

    // Latin-1 for servers without the extension: what fits in Latin-1 comes back unchanged.
    const std::string latin1 = text::utf8ToLatin1(local);
    out.clear();
    message::clientCutText(out, latin1);
    FUZZ_REQUIRE(out.size() == 8 + latin1.size() && out[0] == 6);
    FUZZ_REQUIRE(std::equal(latin1.begin(), latin1.end(), out.begin() + 8, [](char a, uint8_t b) { return uint8_t(a) == b; }));
    const std::u32string points = text::codePoints(local);
    if (std::all_of(points.begin(), points.end(), [](char32_t c) { return c <= 0xFF; }))
        FUZZ_REQUIRE(text::latin1ToUtf8({out.data() + 8, latin1.size()}) == valid);
}

// Through the protocol core: a server that takes text up to `limit` bytes and is sent it at once.
void checkServerLimit(const std::string& local, uint32_t limit)
{
    ClientProtocol::Options options;
    options.encodings = {encoding::raw, clipboard::pseudoEncoding};
    options.clipboardRedirection = true;
    ClientProtocol protocol(options);
    const rfbtest::Bytes caps = rfbtest::Wire()
                                    .u32(clipboard::caps | clipboard::request | clipboard::peek
                                        | clipboard::provide | clipboard::textFormat)
                                    .u32(limit)
                                    .bytes;
    const rfbtest::Bytes server = rfbtest::concat({rfbtest::handshakeTo(8, 8),
        rfbtest::Wire().u8(3).zeros(3).s32(-int32_t(caps.size())).raw(caps).bytes});
    // The core takes one message at a time.
    for (std::span<const uint8_t> rest(server); !rest.empty();) {
        const size_t used = protocol.feed(rest);
        FUZZ_REQUIRE(used > 0);
        rest = rest.subspan(used);
    }
    protocol.takeOutput();
    protocol.takeEvents();

    protocol.clientCutText(local);
    const clipboard::Message sent = readBack(protocol.takeOutput());
    const size_t wire = clipboard::wireSize(local);
    const bool fits = wire <= limits::maxCutTextLength && (limit == 0 || wire <= limit);
    FUZZ_REQUIRE(sent.text.has_value() == fits);
    if (sent.text)
        FUZZ_REQUIRE(*sent.text == asServerGetsIt(text::validUtf8(local)));
    const std::vector<ProtocolEvent> events = protocol.takeEvents();
    const bool toldOfRefusal = std::any_of(events.begin(), events.end(),
        [](const ProtocolEvent& e) { return std::holds_alternative<event::ClipboardRefused>(e); });
    FUZZ_REQUIRE(toldOfRefusal == !fits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t limit = uint32_t(data[0]) << 8 | data[1];
    const std::string local(reinterpret_cast<const char*>(data) + 2, size - 2);
    checkWriters(local);
    checkServerLimit(local, limit);
    return 0;
}
