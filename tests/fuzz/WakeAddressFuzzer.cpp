// libFuzzer target for the Wake-on-LAN address as the list file holds it (the file may be edited or
// synced from elsewhere): any text is either refused or is six bytes that are written back as the
// same text in upper case and read again as the same bytes, and the list file keeps exactly that.
#include "Require.h"
#include "model/ListFile.h"
#include "model/WakeAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<HardwareAddress> address = parseWakeAddress(text);
    if (address) {
        const QString written = wakeAddressText(*address);
        FUZZ_REQUIRE(written == text.toUpper() && parseWakeAddress(written) == address);
        FUZZ_REQUIRE(parseWakeAddress(text.toLower()) == address);
    }
    const QJsonObject record {{QStringLiteral("address"), QStringLiteral("studio.local")},
        {QStringLiteral("wakeAddress"), text}};
    const std::optional<QList<Mac>> macs
        = readMacList(QJsonDocument(QJsonArray {record}).toJson(QJsonDocument::Compact));
    // (A reader that bounds string lengths may drop the record; what it keeps, it keeps exactly.)
    if (macs && macs->size() == 1)
        FUZZ_REQUIRE(macs->front().wakeAddress == (address ? wakeAddressText(*address) : QString()));
    return 0;
}
