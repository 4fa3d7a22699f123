/*
 * Sizes the stored pixels and supplies a screen list that is never empty, even before any report.
 */
#include "rfb/FramebufferState.h"

#include <algorithm>

namespace rfb {

bool sameScreens(const std::vector<ScreenInfo>& a, const std::vector<ScreenInfo>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ScreenInfo& l, const ScreenInfo& r) {
        return l.id == r.id && l.x == r.x && l.y == r.y && l.width == r.width && l.height == r.height;
    });
}

void FramebufferState::resize(int width, int height)
{
    const Rect whole {0, 0, width, height};
    // Clipping leaves keptRegion itself unchanged: x 50 with width 100 stores 30 columns on a
    // desktop 80 wide, yet all 100 at width 200.
    pixels.resize(width, height, keptRegion ? intersected(*keptRegion, whole) : whole);
}

std::vector<ScreenInfo> FramebufferState::screens() const
{
    if (!reportedScreens.empty())
        return reportedScreens;
    return { ScreenInfo { 0, 0, 0, double(pixels.width()), double(pixels.height()) } };
}

} // namespace rfb
