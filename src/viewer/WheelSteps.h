#pragma once
// Turns local wheel events into remote wheel steps. Precise (pixel) deltas count 8 pixels a step;
// notched wheels count notches, and the fractions of a notch that high-resolution wheels send are
// summed until a whole notch is reached. A vertical turn sends 1 to 5 steps, a sideways one 1 step.
#include "rfb/Connection.h"

#include <QPoint>

#include <vector>

struct WheelStep {
    rfb::WheelDirection direction;
    uint32_t steps;

    bool operator==(const WheelStep&) const = default;
};

class WheelSteps {
public:
    // `pixelDelta` and `angleDelta` as QWheelEvent reports them (angle in eighths of a degree).
    std::vector<WheelStep> take(QPoint pixelDelta, QPoint angleDelta);

private:
    int m_pendingX = 0; // angle units not yet worth a notch
    int m_pendingY = 0;
};

// The step count of a vertical turn of `magnitude` step units (before truncation).
uint32_t verticalSteps(double magnitude);
