#include "store/ProbeMac.h"

#include "model/AddressRules.h"
#include "net/Reachability.h"
#include "platform/MainThreadPoster.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <memory>

namespace {

// What only the main thread may touch: the caller's context and its callback.
struct Caller {
    QPointer<QObject> context;
    std::function<void(Availability)> done;
};

// The answers for one Mac, gathered on the probe thread. Each service's answer writes its own slot
// before counting down, so the last answer, which hands the caller and the results to the main thread,
// sees them all; the caller's state is created, used and destroyed there alone.
struct Gathering {
    std::atomic<int> remaining = 0;
    std::array<std::optional<ProbeResult>, allServices.size()> results; // empty for services not probed
    MainThreadPoster poster;
    std::shared_ptr<Caller> caller; // moved into the posted task by the last answer
};

Availability availabilityOf(const Gathering& gathering)
{
    Availability availability;
    for (Service service : allServices) {
        const std::optional<ProbeResult>& result = gathering.results[static_cast<size_t>(service)];
        if (!result)
            continue;
        if (result->answered())
            availability.open.insert(service);
        else
            availability.failures.insert(service, *result);
    }
    return availability;
}

} // namespace

QString serviceEndpoint(const Mac& mac, Service service)
{
    return hostName(mac.address) + QLatin1Char(':') + QString::number(effectivePort(mac.config(service), service));
}

void probeMac(const Mac& mac, QObject* context, std::function<void(Availability)> done, double timeoutSeconds,
    const QSet<QString>& inUse)
{
    QList<Service> services = mac.enabledServices();
    Availability inSession;
    services.removeIf([&](Service service) {
        const bool used = inUse.contains(serviceEndpoint(mac, service));
        if (used)
            inSession.open.insert(service);
        return used;
    });
    if (services.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), inSession] { done(inSession); }, Qt::QueuedConnection);
        return;
    }
    auto gathering = std::shared_ptr<Gathering>(new Gathering {{}, {}, MainThreadPoster::forMainThread(),
        std::make_shared<Caller>(Caller {context, std::move(done)})});
    for (Service service : inSession.open)
        gathering->results[static_cast<size_t>(service)] = ProbeResult {ProbeResult::Outcome::answered};
    gathering->remaining = static_cast<int>(services.size());

    const QString host = hostName(mac.address);
    for (Service service : services) {
        Reachability::probe(host, effectivePort(mac.config(service), service), timeoutSeconds,
            [gathering, service](ProbeResult result) {
                gathering->results[static_cast<size_t>(service)] = result;
                if (gathering->remaining.fetch_sub(1, std::memory_order_acq_rel) != 1)
                    return;
                gathering->poster.post(
                    [caller = std::move(gathering->caller), availability = availabilityOf(*gathering)] {
                        if (caller->context)
                            caller->done(availability);
                    });
            });
    }
}

bool sameProbeTarget(const Mac& before, const Mac& after)
{
    if (before.address != after.address || before.user != after.user)
        return false;
    return std::all_of(allServices.begin(), allServices.end(),
        [&](Service service) { return before.config(service) == after.config(service); });
}
