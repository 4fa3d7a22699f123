// Key-code translation and the default encodings, as the viewer uses them.
#include "rfb/Connection.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace rfb;

namespace {

TEST(TranslateKey, prefersTheKeysymThenQtsKeyThenTheText)
{
    const struct {
        uint32_t keysym;
        int qtKey;
        std::string text;
        std::vector<uint32_t> codes;
    } cases[] = {
        { 0xff0d, 0x01000004, "\r", { 0xff0d } },     // the X11 keysym wins
        { 0, 0x01000004, "\r", { 0xff0d } },          // Return from the Qt key, not the control character
        { 0, 0x01000002, "", { 0xfe20 } },            // Backtab: ISO_Left_Tab
        { 0, 0x01000030, "", { 0xffbe } },            // F1
        { 0, 0x01000052, "", { 0xffbe + 34 } },       // F35
        { 0, 0x01000023, "", { 0xffe9 } },            // Alt
        { 0, 0x41, "A", { 'A' } },                    // the text keeps its case
        { 0, 0x41, "", { 'a' } },                     // a bare letter key is the unshifted letter
        { 0, 0xC9, "é", { 0xE9 } },                   // Latin-1 keysyms are the code point
        { 0, 0, "€", { 0x010020AC } },                // beyond Latin-1: Unicode keysyms
        { 0, 0, "a\xE2\x82", { 'a' } },               // a malformed tail is dropped
        { 0, 0, "\x01", {} },                          // control characters alone: nothing
        { 0, 0x01ffffff, "", {} },                    // an unknown key without text: nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateKey(c.keysym, c.qtKey, c.text), c.codes) << std::hex << c.qtKey << " " << c.text;
}

TEST(DefaultEncodings, putEfficientOnesFirstAndAnnounceTheScreenList)
{
    const auto list = defaultFrameEncodings();
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list[0], 7);  // Tight
    EXPECT_EQ(list[1], 16); // ZRLE
    const auto has = [&](int32_t e) { return std::find(list.begin(), list.end(), e) != list.end(); };
    for (int32_t e : { 0, 1, 5, -223, -224, -239, -308 })
        EXPECT_TRUE(has(e)) << e;
}

} // namespace
