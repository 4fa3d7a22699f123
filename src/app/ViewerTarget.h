#pragma once
// The identity of one viewer window: a Mac and a 0-based screen slot ("Screen 1" is slot 0). Windows are
// kept one per distinct target; the keyed form {"macID": "<UUID>", "slot": <integer>} is how a target is
// stored and matched.
#include <QHashFunctions>
#include <QJsonObject>
#include <QUuid>

#include <optional>

struct ViewerTarget {
    QUuid macID;
    int slot = 0;

    // The slot of a viewer on the whole remote desktop (every monitor), for Macs without a pinned one.
    static constexpr int wholeDesktopSlot = -1;
    bool isWholeDesktop() const { return slot == wholeDesktopSlot; }

    bool operator==(const ViewerTarget&) const = default;

    QJsonObject toJson() const;
    // Nothing unless "macID" is a hyphenated UUID and "slot" a whole number in range.
    static std::optional<ViewerTarget> fromJson(const QJsonObject& object);
};

inline size_t qHash(const ViewerTarget& target, size_t seed = 0) noexcept
{
    return qHashMulti(seed, target.macID, target.slot);
}
