/*
 * Converts hardware addresses between text and bytes; parsing and then formatting turns lower case
 * into the stored upper-case form.
 */
#include "model/WakeAddress.h"

std::optional<HardwareAddress> parseWakeAddress(const QString& text)
{
    // Six pairs and five colons make 17 characters, so the indexes below stay in range.
    if (text.size() != 17)
        return std::nullopt;
    HardwareAddress address {};
    for (int i = 0; i < 6; ++i) {
        // For i = 1 the colon is at index 2 and the pair at 3 and 4.
        if (i > 0 && text[3 * i - 1] != u':')
            return std::nullopt;
        bool ok = false;
        const QStringView pair = QStringView(text).mid(3 * i, 2);
        // toUInt would take "+f" or " f"; only hex digits count.
        for (QChar c : pair)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return std::nullopt;
        address[i] = std::uint8_t(pair.toUInt(&ok, 16));
        if (!ok)
            return std::nullopt;
    }
    return address;
}

QString wakeAddressText(const HardwareAddress& address)
{
    QString text;
    for (std::uint8_t byte : address) {
        if (!text.isEmpty())
            text += u':';
        // Padding keeps two digits: 10 becomes "0A".
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}
