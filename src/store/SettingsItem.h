#pragma once
// What the settings sidebar shows: the editor of one Mac, the General pane or the setup guide.
#include <QHashFunctions>
#include <QUuid>

struct SettingsItem {
    enum class Kind { mac, general, guide };

    Kind kind = Kind::general;
    QUuid id; // only for Kind::mac

    static SettingsItem mac(const QUuid& id) { return { Kind::mac, id }; }
    static SettingsItem general() { return { Kind::general, {} }; }
    static SettingsItem guide() { return { Kind::guide, {} }; }

    bool operator==(const SettingsItem& other) const
    {
        return kind == other.kind && (kind != Kind::mac || id == other.id);
    }
};

inline size_t qHash(const SettingsItem& item, size_t seed = 0) noexcept
{
    return item.kind == SettingsItem::Kind::mac ? qHashMulti(seed, int(item.kind), item.id)
                                                : qHashMulti(seed, int(item.kind));
}
