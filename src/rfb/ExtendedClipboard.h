#pragma once
// The Extended Clipboard pseudo-encoding (0xC0A1E5CE). A ServerCutText or ClientCutText whose length
// is negative carries, instead of Latin-1 text, a flags word (formats in the low 16 bits, the action in
// the high byte) and: for caps, the most bytes the sender takes of each format it names; for provide,
// one zlib stream holding each named format's size and data. Only the text format is spoken: UTF-8
// with CR LF line ends and a closing NUL on the wire, plain UTF-8 with LF line ends here.
#include "rfb/ByteReader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rfb::clipboard {

inline constexpr int32_t pseudoEncoding = int32_t(0xC0A1E5CEu);

inline constexpr uint32_t textFormat = 1u << 0;
inline constexpr uint32_t formatMask = 0x0000FFFFu;
inline constexpr uint32_t caps = 1u << 24;
inline constexpr uint32_t request = 1u << 25;
inline constexpr uint32_t peek = 1u << 26;
inline constexpr uint32_t notify = 1u << 27;
inline constexpr uint32_t provide = 1u << 28;

struct Message {
    uint32_t flags = 0;
    uint32_t textLimit = 0;          // caps: the most bytes of text the peer takes; 0 when not given
    std::optional<std::string> text; // provide: the text, UTF-8 with LF line ends

    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Reads the body of one extended message (what follows its length). Throws ProtocolError when it is
// malformed or its text would take more than `maxTextBytes`. A caps message has every action bit
// the sender takes set as well: test for caps first.
Message read(std::span<const uint8_t> body, uint32_t maxTextBytes);

// Whole ClientCutText messages, appended to `out`.
using Bytes = std::vector<uint8_t>;
void writeCaps(Bytes& out, uint32_t maxTextBytes); // text only; every action
void writeRequest(Bytes& out);                      // for text
void writeNotify(Bytes& out, bool hasText);
void writeProvide(Bytes& out, const std::optional<std::string>& utf8); // none: no format at all

// The size text takes on the wire (CR LF line ends and the NUL), to hold against a peer's limit.
size_t wireSize(std::string_view utf8);

} // namespace rfb::clipboard
