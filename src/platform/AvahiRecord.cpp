/*
 * Converts the C strings and TXT list of a resolved record into QStrings, so the AdvertisedService
 * built from them holds no pointer into Avahi's memory.
 */
#include "platform/AvahiRecord.h"

#include <avahi-common/malloc.h>

namespace {

QString txtValue(AvahiStringList* txt, const char* key)
{
    AvahiStringList* entry = avahi_string_list_find(txt, key);
    char* value = nullptr;
    // A bare "model" entry without "=" is found but has a null value; it reads as empty, like a
    // missing key.
    if (!entry || avahi_string_list_get_pair(entry, nullptr, &value, nullptr) < 0 || !value)
        return {};
    const QString text = QString::fromUtf8(value);
    avahi_free(value);
    return text;
}

QString withoutTrailingDot(const char* name)
{
    QString text = QString::fromUtf8(name);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

} // namespace

AdvertisedService advertisedService(const QString& key, const char* type, const char* name,
    const char* hostName, std::uint16_t port, AvahiStringList* txt)
{
    return {key, QString::fromUtf8(type), QString::fromUtf8(name), withoutTrailingDot(hostName), port,
        txtValue(txt, "model")};
}
