// Key-code translation and the texts of errors, as the viewer uses them.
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

TEST(ErrorText, readsAsPlainSentences)
{
    using Kind = Error::Kind;
    const struct {
        Error error;
        const char* text;
    } cases[] = {
        // Real servers' reasons are quoted as theirs, with no full stop doubled after their own.
        { { Kind::authentication, {}, "password check failed!" }, // x11vnc
          "The user name or password was not accepted. The computer said \u201Cpassword check failed!\u201D" },
        { { Kind::authentication, {}, "Authentication failure" }, // TigerVNC's Xvnc
          "The user name or password was not accepted. The computer said \u201CAuthentication failure\u201D." },
        { { Kind::authentication, {}, {} }, "The user name or password was not accepted." },
        { { Kind::authentication, "This computer needs a password.", {} }, "This computer needs a password." },
        { { Kind::serverRefused, {}, "Too many security failures" },
          "The computer refused the connection, saying \u201CToo many security failures\u201D." },
        { { Kind::serverRefused, {}, "No more clients." },
          "The computer refused the connection, saying \u201CNo more clients.\u201D" },
        { { Kind::serverRefused, {}, {} }, "The computer refused the connection." },
        { { Kind::connectionRefused, {}, {} },
          "The computer refused the connection; check that Screen Sharing is turned on." },
        { { Kind::hostNotFound, "Name or service not known", {} },
          "The computer\u2019s address could not be found: name or service not known." },
        { { Kind::timeout, {}, {} }, "The computer did not answer in time." },
        { { Kind::closed, "it stopped in the middle of a message", {} },
          "The computer closed the connection: it stopped in the middle of a message." },
        { { Kind::closed, {}, {} }, "The computer closed the connection." },
        { { Kind::protocol, "corrupt zlib data", {} },
          "The computer sent data that could not be understood: corrupt zlib data." },
        { { Kind::unsupportedSecurity, "it offers types 33, 35", {} },
          "The computer asks for a sign-in method that is not supported: it offers types 33, 35." },
        { { Kind::network, "Connection reset by peer", {} },
          "The network connection failed: connection reset by peer." },
        { { Kind::network, "the computer stopped receiving.", {} },
          "The network connection failed: the computer stopped receiving." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.localizedDescription(), c.text);
        EXPECT_EQ(c.error.isAuthenticationError(), c.error.kind == Kind::authentication);
        // Only a plain end, without a word about why, stays unsaid.
        EXPECT_EQ(c.error.shouldDisplayToUser(), c.error.kind != Kind::closed || !c.error.detail.empty());
    }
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
