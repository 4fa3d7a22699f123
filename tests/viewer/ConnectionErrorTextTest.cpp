// The sentences shown for the RFB library's errors: the library's kind and cause, with the system's or
// the server's own words as they came (on one line, without controls that would reorder the sentence). (Their German forms are read in TranslatedWindowsTest.)
#include "viewer/ConnectionErrorText.h"

#include <gtest/gtest.h>

using rfb::Error;

// Each row's error goes through ConnectionErrorText::of, and the whole sentence is compared,
// punctuation and typographic quotes included. A change of wording, however small, therefore has
// to be made here as well as in the code that builds the sentence.
TEST(ConnectionErrorText, readsAsPlainSentences)
{
    using Kind = Error::Kind;
    using Cause = Error::Cause;
    // An error's second place holds either a Cause or the words that follow the colon, and its
    // third holds what the server said, shown in quotes. The server's words decide the sentence
    // too: serverRefused with "Too many security failures" gives the advice to wait, while "No
    // more clients." is only quoted. The row with a line break and U+202E inside "Too many
    // security failures" gets that same advice, so the words must be cleaned before they are
    // recognised. A first capital is lowered after a colon in "Connection reset by peer", but
    // stays in "EMFILE." and "Diffie-Hellman".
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
        { { Kind::authentication, Cause::needsPassword }, "This computer needs a password." },
        { { Kind::authentication, Cause::needsUsernameAndPassword }, "This computer needs a user name and password." },
        { { Kind::authentication, Cause::credentialTooLong },
          "The user name and the password can each be at most 63 bytes long." },
        { { Kind::serverRefused, {}, "Too many security failures" },
          "The computer is turning connections from here away for a while, because too many of them ended "
          "without signing in (it said \u201CToo many security failures\u201D). Wait a minute, then choose "
          "Reconnect." },
        { { Kind::serverRefused, {}, "Too many authentication failures" },
          "The computer is turning connections from here away for a while, because too many of them ended "
          "without signing in (it said \u201CToo many authentication failures\u201D). Wait a minute, then "
          "choose Reconnect." },
        { { Kind::serverRefused, {}, "No more clients." },
          "The computer refused the connection, saying \u201CNo more clients.\u201D" },
        { { Kind::serverRefused, {}, "No\nmore \u202Eclients" },
          "The computer refused the connection, saying \u201CNo more clients\u201D." },
        { { Kind::serverRefused, {}, "Too many\r\nsecurity failures\u202E" },
          "The computer is turning connections from here away for a while, because too many of them ended "
          "without signing in (it said \u201CToo many security failures\u201D). Wait a minute, then choose "
          "Reconnect." },
        { { Kind::serverRefused, {}, {} }, "The computer refused the connection." },
        { { Kind::connectionRefused, {}, {} },
          "The computer refused the connection; check that Screen Sharing is turned on." },
        { { Kind::hostNotFound, "Name or service not known", {} },
          "The computer\u2019s address could not be found: name or service not known." },
        { { Kind::hostNotFound, Cause::noAddress }, "The computer\u2019s address could not be found: no address given." },
        { { Kind::timeout, {}, {} }, "The computer did not answer in time." },
        { { Kind::closed, Cause::endedMidMessage },
          "The computer closed the connection: it stopped in the middle of a message." },
        { { Kind::closed, {}, {} }, "The computer closed the connection." },
        { { Kind::protocol, "corrupt zlib data", {} },
          "The computer sent data that could not be understood: corrupt zlib data." },
        { { Kind::protocol, "Diffie-Hellman parameters of unequal length", {} },
          "The computer sent data that could not be understood: Diffie-Hellman parameters of unequal length." },
        { { Kind::unsupportedSecurity, "it offers types 33, 35", {} },
          "The computer asks for a sign-in method that is not supported: it offers types 33, 35." },
        { { Kind::network, "Connection reset by peer", {} },
          "The network connection failed: connection reset by peer." },
        { { Kind::network, "EMFILE.", {} }, "The network connection failed: EMFILE." },
        { { Kind::network, Cause::stoppedReceiving },
          "The network connection failed: the computer stopped receiving." },
    };
    // The checks in this loop are EXPECT, not ASSERT, so one wrong sentence does not hide the rows
    // after it.
    for (const auto& c : cases) {
        EXPECT_EQ(ConnectionErrorText::of(c.error).toStdString(), c.text);
        // Only a plain end, without a word about why, stays unsaid.
        EXPECT_EQ(c.error.shouldDisplayToUser(),
            c.error.kind != Kind::closed || c.error.cause != Cause::unspecified || !c.error.detail.empty());
    }
}
