// The port field's rule on its own, for the characters a keyboard test cannot type easily.
#include "ui/settings/PortText.h"

#include <gtest/gtest.h>

TEST(PortText, keepsNumeralsAndStoresOnlyPortsFrom1To65535)
{
    const struct {
        const char16_t* text;
        std::optional<qint64> port;
    } cases[] = {
        {u"5 9 0 0", 5900}, {u"59a00", 5900}, {u"-22", 22}, // the sign is dropped, not read
        {u"+1", 1}, {u"65535", 65535}, {u"065535", 65535}, // leading zeros are digits like any other
        {u"0", std::nullopt}, {u"65536", std::nullopt}, {u"abc", std::nullopt}, {u"", std::nullopt},
        {u"\u0665\u0669\u0660\u0660", std::nullopt}, // Arabic-Indic 5900: kept, but not a decimal parse
        {u"22\uFF12", std::nullopt}, // a full-width digit is numeric too and spoils the parse
        {u"8\u00BD", std::nullopt}, // a vulgar fraction is numeric
        {u"\U0001D7DC\U0001D7DA", std::nullopt}, // mathematical digits beyond the BMP
        {u"99999999999999999999", std::nullopt}, // does not fit in 64 bits
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(portFromText(text), c.port) << text.toStdString();
    }
}

TEST(PortText, theCursorLandsAfterTheKeptCharacters)
{
    EXPECT_EQ(keptCharactersBefore("59a", 3), 2);
    EXPECT_EQ(keptCharactersBefore("5 9 0", 2), 1);
    EXPECT_EQ(keptCharactersBefore(QString::fromUtf16(u"\U0001D7DC1"), 2), 2); // a pair is one kept character
    EXPECT_EQ(textFromPort(std::nullopt), "");
    EXPECT_EQ(textFromPort(445), "445");
}
