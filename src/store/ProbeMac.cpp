#include "store/ProbeMac.h"

#include "model/AddressRules.h"
#include "net/Reachability.h"
#include "platform/MainThreadPoster.h"

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// What only the main thread may touch: the caller's context and its callback.
struct Caller {
    QPointer<QObject> context;
    std::function<void(Availability)> done;
};

// The answers for one Mac, gathered on the probe thread. The last answer hands the caller, with the
// result, to the main thread, so the caller's state is created, used and destroyed there alone.
struct Gathering {
    std::atomic<int> remaining = 0;
    std::atomic<unsigned> openServices = 0; // one bit per Service
    MainThreadPoster poster;
    std::shared_ptr<Caller> caller; // moved into the posted task by the last answer
};

unsigned bit(Service service)
{
    return 1u << static_cast<unsigned>(service);
}

Availability availabilityOf(unsigned openServices)
{
    Availability availability;
    for (Service service : allServices) {
        if (openServices & bit(service))
            availability.open.insert(service);
    }
    return availability;
}

} // namespace

void probeMac(const Mac& mac, QObject* context, std::function<void(Availability)> done, double timeoutSeconds)
{
    const QList<Service> services = mac.enabledServices();
    if (services.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(Availability {}); }, Qt::QueuedConnection);
        return;
    }
    auto gathering = std::shared_ptr<Gathering>(new Gathering {{}, {}, MainThreadPoster::forMainThread(),
        std::make_shared<Caller>(Caller {context, std::move(done)})});
    gathering->remaining = static_cast<int>(services.size());

    const QString host = hostName(mac.address);
    for (Service service : services) {
        Reachability::probe(host, effectivePort(mac.config(service), service), timeoutSeconds,
            [gathering, service](bool reachable) {
                if (reachable)
                    gathering->openServices.fetch_or(bit(service));
                if (gathering->remaining.fetch_sub(1) != 1)
                    return;
                gathering->poster.post(
                    [caller = std::move(gathering->caller), open = gathering->openServices.load()] {
                        if (caller->context)
                            caller->done(availabilityOf(open));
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
