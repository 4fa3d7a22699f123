#pragma once
// The services found open on one Mac in the latest probe pass.
#include "model/Service.h"

#include <QSet>

struct Availability {
    QSet<Service> open;

    bool operator==(const Availability&) const = default;
};
