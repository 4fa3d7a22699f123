/*
 * An event takes one of two paths: a pixel delta becomes steps at once, while angle deltas are
 * first gathered per axis into whole notches. Both end in appendSteps(), which puts the vertical
 * step before the sideways one. Only the angle path keeps state between calls.
 */
#include "viewer/WheelSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int angleUnitsPerNotch = 120;
constexpr double pixelsPerStep = 8;

// Whole notches in `pending`, removing them from it (sign kept).
int takeNotches(int& pending, int delta)
{
    // A change of direction drops what was left over from the other way.
    if ((pending > 0 && delta < 0) || (pending < 0 && delta > 0))
        pending = 0;
    pending += delta;
    // Division truncates toward zero, so both directions behave alike: 300 gives 2 notches and
    // leaves 60, -300 gives -2 and leaves -60.
    const int notches = pending / angleUnitsPerNotch;
    pending -= notches * angleUnitsPerNotch;
    return notches;
}

void appendSteps(std::vector<WheelStep>& out, double dy, double dx, double unitsPerStep)
{
    if (dy > 0)
        out.push_back({rfb::WheelDirection::up, verticalSteps(std::abs(dy) / unitsPerStep)});
    else if (dy < 0)
        out.push_back({rfb::WheelDirection::down, verticalSteps(std::abs(dy) / unitsPerStep)});
    if (dx > 0)
        out.push_back({rfb::WheelDirection::left, 1});
    else if (dx < 0)
        out.push_back({rfb::WheelDirection::right, 1});
}

} // namespace

uint32_t verticalSteps(double magnitude)
{
    // 20 pixels are 2.5 units and give 2 steps; 3 pixels still give 1, and 80 pixels stop at 5.
    return static_cast<uint32_t>(std::clamp(std::trunc(magnitude), 1.0, 5.0));
}

std::vector<WheelStep> WheelSteps::take(QPoint pixelDelta, QPoint angleDelta)
{
    std::vector<WheelStep> out;
    if (!pixelDelta.isNull()) {
        appendSteps(out, pixelDelta.y(), pixelDelta.x(), pixelsPerStep);
        return out;
    }
    const int dy = takeNotches(m_pendingY, angleDelta.y());
    const int dx = takeNotches(m_pendingX, angleDelta.x());
    appendSteps(out, dy, dx, 1);
    return out;
}
