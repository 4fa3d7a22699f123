#pragma once
// Probes the enabled services of one record at once and reports which answered, and why the others did not.
#include "model/Mac.h"
#include "store/Availability.h"

#include <QObject>
#include <QSet>

#include <functional>

// How long a probe waits for each service unless told otherwise.
inline constexpr double defaultProbeTimeoutSeconds = 2.5;

// Call on the main thread, with a `context` that lives there. `done` runs once, later, on the main
// thread, unless `context` is destroyed first. A record with no enabled service answers with an empty
// set without touching the network.
// Services whose endpoint is in `inUse` (see serviceEndpoint) are not probed: a live session proves
// them open, and some servers count every connection that ends before signing in against the host.
void probeMac(const Mac& mac, QObject* context, std::function<void(Availability)> done,
              double timeoutSeconds = defaultProbeTimeoutSeconds, const QSet<QString>& inUse = {});

// "host:port" of a service of the record, as probes and connections reach it.
QString serviceEndpoint(const Mac& mac, Service service);

// Whether an edit leaves what a probe of the record means unchanged: the same address and user name,
// each service switched and numbered as before, and the screen reached the same way. Anything else makes earlier answers stale.
bool sameProbeTarget(const Mac& before, const Mac& after);
