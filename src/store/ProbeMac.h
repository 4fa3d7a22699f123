#pragma once
// Probes the enabled services of one record at once and reports which answered.
#include "model/Mac.h"
#include "store/Availability.h"

#include <QObject>

#include <functional>

// `done` runs once, on `context`'s thread, unless `context` is destroyed first. A record with no
// enabled service answers at once with an empty set.
void probeMac(const Mac& mac, QObject* context, std::function<void(Availability)> done,
              double timeoutSeconds = 2.5);
