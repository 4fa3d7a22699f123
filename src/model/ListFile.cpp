#include "model/ListFile.h"

#include "model/WakeAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 minPort = 1;
constexpr qint64 maxPort = 65535;
constexpr qint64 maxPinnedScreens = 4;

// Only the canonical 36-character hyphenated form counts as an id (QUuid alone would take braces too).
std::optional<QUuid> readUuid(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const QChar c = text[i];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString readString(const QJsonValue& value, const QString& fallback = {})
{
    if (!value.isString())
        return fallback;
    QString text = value.toString();
    if (text.size() > maxListTextLength)
        text.truncate(text[maxListTextLength - 1].isHighSurrogate() ? maxListTextLength - 1 : maxListTextLength);
    return text;
}

// A whole number within qint64 (2.0 and 2e0 count; 2.5, "2" and 1e30 do not).
std::optional<qint64> readInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers its fallback for a non-integer; two different fallbacks tell that from a real 0.
    const qint64 integer = value.toInteger(0);
    if (integer == 0 && value.toInteger(1) == 1)
        return std::nullopt;
    return integer;
}

// An "enabled" that is not a boolean spoils the whole service object, port included.
ServiceConfig readServiceConfig(const QJsonValue& value)
{
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    ServiceConfig config;
    if (const QJsonValue enabled = object.value(u"enabled"); !enabled.isUndefined()) {
        if (!enabled.isBool())
            return {};
        config.enabled = enabled.toBool();
    }
    if (const auto port = readInteger(object.value(u"port")); port && *port >= minPort && *port <= maxPort)
        config.port = port;
    return config;
}

// Anything but the two known words is the default: straight to the screen port.
ScreenTunnel readScreenTunnel(const QJsonValue& value)
{
    const QString text = readString(value);
    if (text == u"automatic")
        return ScreenTunnel::automatic;
    if (text == u"always")
        return ScreenTunnel::always;
    return ScreenTunnel::off;
}

QString screenTunnelText(ScreenTunnel tunnel)
{
    return tunnel == ScreenTunnel::always ? QStringLiteral("always") : QStringLiteral("automatic");
}

std::optional<Mac> readMac(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Mac mac;
    mac.id = readUuid(object.value(u"id")).value_or(QUuid::createUuid());
    mac.name = readString(object.value(u"name"));
    mac.address = readString(object.value(u"address"));
    mac.user = readString(object.value(u"user"));
    mac.symbol = readString(object.value(u"symbol"), mac.symbol);
    for (Service service : allServices)
        mac.config(service) = readServiceConfig(object.value(serviceString(service)));
    mac.pinnedScreens
        = std::clamp(readInteger(object.value(u"pinnedScreens")).value_or(0), qint64(0), maxPinnedScreens);
    if (const auto wake = parseWakeAddress(readString(object.value(u"wakeAddress"))))
        mac.wakeAddress = wakeAddressText(*wake);
    mac.screenThroughSsh = readScreenTunnel(object.value(u"screenThroughSsh"));
    mac.viewOnly = object.value(u"viewOnly").toBool(false); // anything but true is off
    mac.commandForControl = object.value(u"commandForControl").toBool(false);
    return mac;
}

// QJsonObject sorts its keys, so the writer emits the text itself to keep the members in their fixed
// order. Strings are escaped as JSON requires; the whole text becomes UTF-8.
QString jsonString(QStringView text)
{
    const auto escaped
        = [](QChar c) { return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')); };
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'"':
            quoted += u"\\\"";
            break;
        case u'\\':
            quoted += u"\\\\";
            break;
        case u'\n':
            quoted += u"\\n";
            break;
        case u'\r':
            quoted += u"\\r";
            break;
        case u'\t':
            quoted += u"\\t";
            break;
        default:
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                quoted += c;
                quoted += text[++i];
            } else if (c.unicode() < 0x20 || c.isSurrogate()) {
                // An unpaired surrogate has no UTF-8 form; escaped, it reads back as it was.
                quoted += escaped(c);
            } else {
                quoted += c;
            }
        }
    }
    quoted += u'"';
    return quoted;
}

QString jsonMember(QStringView key, const QString& jsonValue)
{
    return jsonString(key) + u':' + jsonValue;
}

QString jsonBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString serviceConfigJson(const ServiceConfig& config)
{
    QStringList members {jsonMember(u"enabled", jsonBool(config.enabled))};
    if (config.port)
        members.append(jsonMember(u"port", QString::number(*config.port)));
    return u'{' + members.join(u',') + u'}';
}

QString macJson(const Mac& mac)
{
    QStringList members {
        jsonMember(u"id", jsonString(mac.id.toString(QUuid::WithoutBraces).toUpper())),
        jsonMember(u"name", jsonString(mac.name)),
        jsonMember(u"address", jsonString(mac.address)),
        jsonMember(u"user", jsonString(mac.user)),
        jsonMember(u"symbol", jsonString(mac.symbol)),
    };
    for (Service service : allServices)
        members.append(jsonMember(serviceString(service), serviceConfigJson(mac.config(service))));
    members.append(jsonMember(u"pinnedScreens", QString::number(mac.pinnedScreens)));
    // Optional and last, so readers that do not know it read the rest as before.
    if (!mac.wakeAddress.isEmpty())
        members.append(jsonMember(u"wakeAddress", jsonString(mac.wakeAddress)));
    if (mac.screenThroughSsh != ScreenTunnel::off)
        members.append(jsonMember(u"screenThroughSsh", jsonString(screenTunnelText(mac.screenThroughSsh))));
    if (mac.viewOnly)
        members.append(jsonMember(u"viewOnly", QStringLiteral("true")));
    if (mac.commandForControl)
        members.append(jsonMember(u"commandForControl", QStringLiteral("true")));
    return u'{' + members.join(u',') + u'}';
}

} // namespace

std::optional<QList<Mac>> readMacList(const QByteArray& bytes)
{
    // JSON has no raw NUL anywhere, and Qt's parser stops at one, so "[]" followed by a NUL and other
    // bytes would read as an empty list.
    if (bytes.contains('\0'))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Mac> macs;
    for (const QJsonValue& element : document.array()) {
        if (std::optional<Mac> mac = readMac(element))
            macs.append(*mac);
    }
    return macs;
}

QByteArray writeMacList(const QList<Mac>& macs)
{
    QStringList elements;
    elements.reserve(macs.size());
    for (const Mac& mac : macs)
        elements.append(macJson(mac));
    return (u'[' + elements.join(u',') + u']').toUtf8();
}
