#include "viewer/PinnedScreen.h"

#include <algorithm>
#include <tuple>

std::vector<ScreenRect> inMonitorOrder(std::vector<ScreenRect> screens)
{
    std::stable_sort(screens.begin(), screens.end(), [](const ScreenRect& a, const ScreenRect& b) {
        return std::tie(a.x, a.y, a.id) < std::tie(b.x, b.y, b.id);
    });
    return screens;
}

std::optional<ScreenRect> PinnedScreen::resolve(const std::vector<ScreenRect>& screens)
{
    const std::vector<ScreenRect> ordered = inMonitorOrder(screens);
    const int count = static_cast<int>(ordered.size());
    const bool slotExists = slot < count;

    if (!lockedID) {
        if (!slotExists)
            return std::nullopt;
        lockedID = ordered[slot].id;
        lockedCount = count;
        return ordered[slot];
    }

    const auto locked = std::find_if(
        ordered.begin(), ordered.end(), [this](const ScreenRect& screen) { return screen.id == *lockedID; });
    if (locked != ordered.end()) {
        // Every sighting renews the lock with today's count: after the layout grew, a later gap at
        // the slot's position must not hand the window to a monitor that merely moved into it.
        lockedCount = count;
        return *locked;
    }

    // The ids changed but the number of monitors did not (renumbering, a re-plug): trust the position.
    if (count == lockedCount && slotExists) {
        lockedID = ordered[slot].id;
        return ordered[slot];
    }
    return std::nullopt;
}
