#pragma once
// The services found open on one Mac in the latest probe pass, and why each of the others did not answer.
#include "model/Service.h"
#include "net/ProbeResult.h"

#include <QHash>
#include <QSet>

struct Availability {
    QSet<Service> open;
    QHash<Service, ProbeResult> failures; // for enabled services that did not answer, when known
    // Screen Sharing is in `open` because the Mac's SSH port answered and the viewer connects through
    // it (a Mac set to connect through SSH always, or automatically while the screen port is closed).
    bool screenThroughSsh = false;

    bool operator==(const Availability&) const = default;
};
