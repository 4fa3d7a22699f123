#pragma once
// The services found open on one Mac in the latest probe pass, and why each of the others did not answer.
#include "model/Service.h"
#include "net/ProbeResult.h"

#include <QHash>
#include <QSet>

struct Availability {
    QSet<Service> open;
    QHash<Service, ProbeResult> failures; // for enabled services that did not answer, when known

    bool operator==(const Availability&) const = default;
};
