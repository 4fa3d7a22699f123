/*
 * Pins down the text rules for a Mac's address, user and name, from trimming and counting
 * characters up to the two checks that take a whole Mac. The early tests fix the building blocks,
 * and the last two show them combined: an address is reduced to its bare host before that host is
 * judged or displayed. The larger tests are tables of input and expected result, and a failing row
 * prints its input, so a new case needs only a new row.
 */
#include "model/AddressRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Starts from Mac::makeNew() and overwrites just these three fields. An omitted user or name is a
// null QString, which compares equal to "".
Mac macAt(const QString& address, const QString& user = {}, const QString& name = {})
{
    Mac mac = Mac::makeNew();
    mac.address = address;
    mac.user = user;
    mac.name = name;
    return mac;
}

} // namespace

TEST(AddressRules, trimmingRemovesEveryUnicodeWhiteSpace)
{
    const char16_t whiteSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005,
        0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t c : whiteSpace) {
        const QString pad(QChar {c});
        // One pad in front and two behind, so trimming has to repeat until it meets other text,
        // while the space inside "a b" must survive.
        EXPECT_EQ(trimmedWhiteSpace(pad + "a b" + pad + pad), "a b") << "U+" << std::hex << int(c);
    }
    // Format characters look blank but are not White_Space.
    for (char16_t c : {char16_t(0x200B), char16_t(0x180E), char16_t(0xFEFF), char16_t(0x2060)}) {
        const QString kept = QChar {c} + QStringLiteral("a");
        EXPECT_EQ(trimmedWhiteSpace(kept), kept) << "U+" << std::hex << int(c);
    }
}

TEST(AddressRules, countsUserPerceivedCharacters)
{
    // The count follows neither UTF-16 units nor code points: the flag is four units and two code
    // points yet counts as 1. CR LF is one cluster only in that order, so "a\r\nb" gives 3 and
    // "\n\r" gives 2.
    const struct {
        QString text;
        qsizetype count;
    } cases[] = {
        {"", 0},
        {"ab", 2},
        {"\r\n", 1},
        {"a\r\nb", 3},
        {"\n\r", 2},
        {QString::fromUtf8("e\xcc\x81"), 1}, // e + combining acute
        {QString::fromUtf8("🇩🇪"), 1}, // flag: two regional indicators
        {QString::fromUtf8("👩\u200d👩\u200d👧"), 1}, // family joined by ZWJ
        {QString::fromUtf8("😀x"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text.toStdString();
}

TEST(AddressRules, hostNameTakesTheBareHostOutOfWhatWasTyped)
{
    const struct {
        QString address;
        QString host;
    } cases[] = {
        {"  ana@studio.local \n", "studio.local"}, {"vnc://ana@100.64.0.7/", "100.64.0.7"},
        {"a@b@host.example?x=1", "host.example"}, {"host#frag", "host"}, {"smb://host/share/x?y#z", "host"},
        {"ssh://x://host", "x:"}, // only the first "://" goes; "/" cuts the rest
        {"[fe80::1%en0]", "fe80::1%en0"}, {"[fe80::1]:5900", "[fe80::1]:5900"}, // does not end with "]"
        {"studio.local:5900", "studio.local:5900"}, // a port stays
        {"vnc://[::1]/", "::1"}, {"[]", ""}, {"[", "["}, {"   ", ""}, {"\u3000host\u2028", "host"},
        {"user@", ""}, {" host name ", "host name"}, // nothing trimmed after the first step
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostName(c.address), c.host) << c.address.toStdString();
}

TEST(AddressRules, validHosts)
{
    // The length limit is inclusive: 253 characters pass and 254 fail. Text with a colon has to
    // pass as IPv6, where a zone after "%" must be non-empty and is stricter than a host name:
    // "en-0" fails although "host-" passes. Brackets are refused here because hostName has already
    // removed them.
    const struct {
        QString host;
        bool valid;
    } cases[] = {
        {"studio.local", true},
        {"100.64.0.7", true},
        {"host-", true},
        {"my_host", true},
        {"host.", true},
        {"a..b", true},
        {QString(253, u'a'), true},
        {QString(254, u'a'), false},
        {"", false},
        {"-host", false},
        {"höst", false},
        {QString::fromUtf8("host\xcc\x81"), false}, // combining mark: a cluster of two scalars
        {"host name", false},
        {"host\r\n", false}, // ASCII, but not a host character
        {"host/x", false},
        {"studio.local:5900", false}, // one colon only fails the IPv6 test
        {"::1", true},
        {"fe80::1%en0", true},
        {"fe80::1%", false},
        {"fe80::1%en-0", false},
        {"fe80::1%en0%1", false},
        {"::ffff:192.168.0.1", true},
        {"2001:db8::1", true},
        {"2001:db8:0:0:0:0:0:1", true},
        {"2001:db8::1::2", false},
        {"12345::1", false},
        {"::ffff:192.168.0.256", false},
        {"[::1]", false},
        {"[fe80::1]:5900", false},
        {"-::1", false},
        {":::", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidHost(c.host), c.valid) << c.host.toStdString();
}

TEST(AddressRules, ipv6TestWithoutTheHostRules)
{
    EXPECT_TRUE(isValidIPv6Host("fe80::1%eth0"));
    EXPECT_FALSE(isValidIPv6Host("fe80::1%ä"));
    // Without "::" an address needs all eight groups, so two are too few.
    EXPECT_FALSE(isValidIPv6Host("1:2"));
    EXPECT_FALSE(isValidIPv6Host(QStringLiteral("::1") + QChar(0) + "junk")); // no truncation at a NUL
    // Nothing is trimmed here, so the caller has to pass clean text.
    EXPECT_FALSE(isValidIPv6Host(QStringLiteral("::1 ")));
    EXPECT_FALSE(isValidIPv6Host(QString::fromUtf8("::１"))); // full-width digit
}

TEST(AddressRules, validUsers)
{
    // An empty or blank user is valid, which makes the field optional. The limit of 64 applies to
    // trimmed text in user-perceived characters: 63 letters plus an accented "e" make exactly 64.
    // The leading hyphen is also looked for after trimming, hence " -ana" fails.
    const struct {
        QString user;
        bool valid;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"ana", true},
        {"ana ", true},
        {"Ana Lima", true},
        {QString::fromUtf8("jörg"), true},
        {QString(64, u'a'), true},
        {QString(65, u'a'), false},
        {QString(64, u'a') + "  ", true}, // counted after trimming
        {QString(63, u'a') + QString::fromUtf8("e\xcc\x81"), true}, // 64 characters, 65 scalars
        {"-ana", false},
        {" -ana", false},
        {"a\tb", false},
        {"a\nb", false},
        {QStringLiteral("a") + QChar(0x7F) + "b", false},
        {QStringLiteral("a") + QChar(0x200B) + "b", false}, // zero-width space is Cf
        {QStringLiteral("a") + QChar(0x202E) + "b", false}, // right-to-left override is Cf
        {QStringLiteral("a") + QChar(0xD800) + "b", false}, // unpaired surrogate
        {QString::fromUtf8("😀"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUser(c.user), c.valid) << c.user.toStdString();
}

TEST(AddressRules, setUpNeedsAValidHostAndUser)
{
    // Passes only because the host is extracted first; the raw text, with its spaces, is not a
    // valid host.
    EXPECT_TRUE(isSetUp(macAt(" ana@studio.local ")));
    EXPECT_TRUE(isSetUp(macAt("studio.local", "ana ")));
    EXPECT_FALSE(isSetUp(macAt("   ")));
    EXPECT_FALSE(isSetUp(macAt("studio.local", "-ana")));
    // hostName keeps the port, and isValidHost then rejects the result.
    EXPECT_FALSE(isSetUp(macAt("studio.local:5900")));
}

TEST(AddressRules, displayNameFallsBackToTheHost)
{
    EXPECT_EQ(displayName(macAt("vnc://studio.local/", {}, "  Studio\n")), "Studio");
    // A no-break space counts as white space, so this name trims to nothing and the host takes its
    // place.
    EXPECT_EQ(displayName(macAt("vnc://studio.local/", {}, " \u00a0 ")), "studio.local");
    // With no name and no host the result is empty; no placeholder is supplied.
    EXPECT_EQ(displayName(macAt("", {}, "")), "");
}
