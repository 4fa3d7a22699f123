#pragma once
// Conversions between the protocol's Latin-1 text and the UTF-8 the rest of the program uses.
#include <span>
#include <string>
#include <string_view>

namespace rfb::text {

std::string latin1ToUtf8(std::span<const uint8_t> latin1);
// Characters beyond U+00FF become "?"; malformed sequences are dropped.
std::string utf8ToLatin1(std::string_view utf8);
// The text with malformed sequences dropped.
std::string validUtf8(std::string_view utf8);
// A server's reason or desktop name: UTF-8 when it is valid UTF-8 (many servers send it), else Latin-1;
// control characters become spaces and the ends are trimmed, so it shows as one line.
std::string fromServer(std::span<const uint8_t> bytes);
bool isValidUtf8(std::string_view bytes);
// The code points of UTF-8 text; malformed sequences are dropped.
std::u32string codePoints(std::string_view utf8);

} // namespace rfb::text
