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
    // One slot per service (empty for services not probed), and one for the SSH port when the screen
    // may go through it while Remote Login itself is switched off.
    std::array<std::optional<ProbeResult>, allServices.size() + 1> results;
    MainThreadPoster poster;
    std::shared_ptr<Caller> caller; // moved into the posted task by the last answer
    ScreenTunnel tunnel = ScreenTunnel::off;
    bool screenEnabled = false;
};

constexpr size_t tunnelSshSlot = allServices.size();

// Screen Sharing through SSH counts as open when the SSH port answered: always for a Mac set so (whose
// screen port is not probed at all: the viewer never uses it), and for an automatic one while the
// screen port itself does not answer.
void countScreenThroughSsh(const Gathering& gathering, Availability& availability)
{
    if (!gathering.screenEnabled || gathering.tunnel == ScreenTunnel::off)
        return;
    const std::optional<ProbeResult>& screen = gathering.results[size_t(Service::screen)];
    if (gathering.tunnel == ScreenTunnel::automatic && (!screen || screen->answered()))
        return;
    std::optional<ProbeResult> ssh = gathering.results[size_t(Service::ssh)];
    if (!ssh)
        ssh = gathering.results[tunnelSshSlot];
    if (ssh && ssh->answered()) {
        availability.open.insert(Service::screen);
        availability.failures.remove(Service::screen);
        availability.screenThroughSsh = true;
    } else if (gathering.tunnel == ScreenTunnel::always && ssh) {
        availability.failures.insert(Service::screen, *ssh);
    }
}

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
    countScreenThroughSsh(gathering, availability);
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
        std::make_shared<Caller>(Caller {context, std::move(done)}), mac.screenThroughSsh});
    for (Service service : inSession.open)
        gathering->results[static_cast<size_t>(service)] = ProbeResult {ProbeResult::Outcome::answered};
    gathering->screenEnabled = mac.screen.enabled;
    // Each probe: its slot and port.
    QList<std::pair<size_t, int>> probes;
    for (Service service : services) {
        if (service != Service::screen || mac.screenThroughSsh != ScreenTunnel::always)
            probes.append({size_t(service), effectivePort(mac.config(service), service)});
    }
    if (mac.screen.enabled && mac.screenThroughSsh != ScreenTunnel::off && !mac.ssh.enabled)
        probes.append({tunnelSshSlot, effectivePort(mac.ssh, Service::ssh)});
    if (probes.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [caller = gathering->caller, availability = availabilityOf(*gathering)] { caller->done(availability); },
            Qt::QueuedConnection);
        return;
    }
    gathering->remaining = static_cast<int>(probes.size());

    const QString host = hostName(mac.address);
    for (const auto& [slot, port] : probes) {
        Reachability::probe(host, port, timeoutSeconds,
            [gathering, slot = slot](ProbeResult result) {
                gathering->results[slot] = result;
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
    if (before.address != after.address || before.user != after.user
        || before.screenThroughSsh != after.screenThroughSsh)
        return false;
    return std::all_of(allServices.begin(), allServices.end(),
        [&](Service service) { return before.config(service) == after.config(service); });
}
