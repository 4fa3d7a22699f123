#pragma once
// Which remote monitor a viewer shows: the slot-th monitor in left-to-right, top-to-bottom order, locked
// onto by id once chosen, so that the window never switches to another monitor when the layout changes.
#include "viewer/ScreenRect.h"

#include <optional>
#include <vector>

struct PinnedScreen {
    int slot = 0; // 0-based, never negative
    std::optional<uint32_t> lockedID;
    int lockedCount = 0; // monitors in the layout when the locked monitor was last seen

    // Chooses the monitor for the slot and updates the lock; none while the pinned monitor is missing.
    std::optional<ScreenRect> resolve(const std::vector<ScreenRect>& screens);

    bool operator==(const PinnedScreen&) const = default;
};

// A stable copy sorted by x, then y, then id.
std::vector<ScreenRect> inMonitorOrder(std::vector<ScreenRect> screens);
