// Key-code translation: a key event's X11 keysym, else Qt's key value, else its text, to RFB keysyms.
#include "rfb/Connection.h"
#include "rfb/Text.h"

#include <algorithm>
#include <utility>

namespace rfb {

namespace {

// Qt::Key values (stable across Qt versions) of keys that carry no text, with their X11 keysyms.
constexpr std::pair<int, uint32_t> qtKeyToKeysym[] = {
    { 0x01000000, 0xff1b }, // Escape
    { 0x01000001, 0xff09 }, // Tab
    { 0x01000002, 0xfe20 }, // Backtab: ISO_Left_Tab
    { 0x01000003, 0xff08 }, // Backspace
    { 0x01000004, 0xff0d }, // Return
    { 0x01000005, 0xff8d }, // Enter: KP_Enter
    { 0x01000006, 0xff63 }, // Insert
    { 0x01000007, 0xffff }, // Delete
    { 0x01000008, 0xff13 }, // Pause
    { 0x01000009, 0xff61 }, // Print
    { 0x0100000a, 0xff15 }, // SysReq
    { 0x0100000b, 0xff0b }, // Clear
    { 0x01000010, 0xff50 }, // Home
    { 0x01000011, 0xff57 }, // End
    { 0x01000012, 0xff51 }, // Left
    { 0x01000013, 0xff52 }, // Up
    { 0x01000014, 0xff53 }, // Right
    { 0x01000015, 0xff54 }, // Down
    { 0x01000016, 0xff55 }, // PageUp: Prior
    { 0x01000017, 0xff56 }, // PageDown: Next
    { 0x01000020, 0xffe1 }, // Shift
    { 0x01000021, 0xffe3 }, // Control
    { 0x01000022, 0xffe7 }, // Meta
    { 0x01000023, 0xffe9 }, // Alt
    { 0x01000024, 0xffe5 }, // CapsLock
    { 0x01000025, 0xff7f }, // NumLock
    { 0x01000026, 0xff14 }, // ScrollLock
    { 0x01000053, 0xffeb }, // Super_L
    { 0x01000054, 0xffec }, // Super_R
    { 0x01000055, 0xff67 }, // Menu
    { 0x01000056, 0xffed }, // Hyper_L
    { 0x01000057, 0xffee }, // Hyper_R
    { 0x01000058, 0xff6a }, // Help
    { 0x01001103, 0xfe03 }, // AltGr: ISO_Level3_Shift
};

constexpr int qtKeyF1 = 0x01000030, qtKeyF35 = 0x01000052;
constexpr uint32_t keysymF1 = 0xffbe;

uint32_t keysymForCodePoint(char32_t c)
{
    // Latin-1 characters are their own keysyms; the rest of Unicode is offset by 0x01000000.
    return c <= 0xFF ? uint32_t(c) : 0x01000000u | uint32_t(c);
}

} // namespace

std::vector<uint32_t> translateKey(uint32_t nativeKeysym, int qtKey, const std::string& text)
{
    if (nativeKeysym != 0)
        return { nativeKeysym };
    if (qtKey >= qtKeyF1 && qtKey <= qtKeyF35)
        return { keysymF1 + uint32_t(qtKey - qtKeyF1) };
    const auto known = std::find_if(std::begin(qtKeyToKeysym), std::end(qtKeyToKeysym),
                                    [qtKey](const auto& entry) { return entry.first == qtKey; });
    if (known != std::end(qtKeyToKeysym))
        return { known->second };

    std::vector<uint32_t> codes;
    for (char32_t c : text::codePoints(text))
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            codes.push_back(keysymForCodePoint(c));
    if (!codes.empty())
        return codes;
    // Printable Qt keys are the upper-case Latin-1 character; the Shift state travels separately.
    if (qtKey >= 0x20 && qtKey <= 0xFF && qtKey != 0x7F) {
        const auto c = char32_t(qtKey);
        return { keysymForCodePoint(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c) };
    }
    return {};
}

} // namespace rfb
