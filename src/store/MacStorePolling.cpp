// The availability poll: a pass over every set-up Mac, then a sleep of the normal or the fast
// interval, chosen after the pass, on the store's wake-up timer. Switching the interval cancels the
// sleep and starts over without stopping a pass in flight, whose results are still stored.
#include "model/AddressRules.h"
#include "platform/QtWakeUpTimer.h"
#include "store/MacStore.h"
#include "store/ProbeMac.h"
#include "store/UnansweredText.h"

#include <QSet>

#include <memory>

namespace {

// The answers of one pass, collected on the main thread.
struct Pass {
    AvailabilityMap results;
    QHash<QUuid, quint64> versions; // of the records as the pass began
    qsizetype remaining = 0;
    std::function<void()> done;
};

} // namespace

void MacStore::startPolling()
{
    if (m_polling)
        return;
    if (!m_pollTimer)
        m_pollTimer = m_options.pollTimer ? m_options.pollTimer : std::make_shared<QtWakeUpTimer>();
    m_polling = true;
    runPollPass();
}

void MacStore::runPollPass()
{
    // A pass already running answers at once, so the sleep then counts from this restart.
    refreshAvailability([this, loop = m_pollLoop] {
        if (loop == m_pollLoop)
            m_pollTimer->start(
                pollsFast() ? m_options.fastPollInterval : m_options.pollInterval, [this] { runPollPass(); });
    });
}

void MacStore::restartPolling()
{
    if (!m_polling)
        return;
    ++m_pollLoop;
    m_pollTimer->cancel();
    runPollPass();
}

void MacStore::setFastPolling(bool on)
{
    if (m_fast == on)
        return;
    m_fast = on;
    restartPolling();
}

void MacStore::refreshAvailability(std::function<void()> done)
{
    if (m_refreshing) {
        if (done)
            done();
        return;
    }
    m_refreshing = true;
    emit passStarted();

    QList<Mac> setUp = m_macs;
    setUp.removeIf([](const Mac& mac) { return !isSetUp(mac); });

    auto pass = std::make_shared<Pass>();
    pass->remaining = setUp.size();
    pass->versions = m_probeVersions;
    pass->done = std::move(done);
    // Runs on the main thread; the probes' relays are children of the store, so a store destroyed
    // mid-pass is never called back.
    auto finish = [this, pass] {
        QSet<QUuid> current;
        for (const Mac& mac : m_macs)
            current.insert(mac.id);
        pass->results.removeIf([&](const auto& entry) { return !current.contains(entry.key()); });
        // A Mac edited during the pass keeps what its own new probe found (or nothing yet).
        for (const QUuid& id : current) {
            if (pass->versions.value(id) == m_probeVersions.value(id))
                continue;
            if (const auto fresh = m_availability.constFind(id); fresh != m_availability.constEnd())
                pass->results.insert(id, *fresh);
            else
                pass->results.remove(id);
        }
        setAvailability(std::move(pass->results));
        m_refreshing = false;
        emit passFinished();
        if (pass->done)
            pass->done();
    };
    if (setUp.isEmpty()) {
        finish();
        return;
    }
    const QSet<QString> heldEndpoints(m_heldEndpoints.keyBegin(), m_heldEndpoints.keyEnd());
    for (const Mac& mac : setUp) {
        probeMac(
            mac, this,
            [pass, finish, id = mac.id](Availability availability) {
                pass->results.insert(id, std::move(availability));
                if (--pass->remaining == 0)
                    finish();
            },
            m_options.probeTimeoutSeconds, heldEndpoints);
    }
}

void MacStore::holdEndpoint(const QString& endpoint)
{
    ++m_heldEndpoints[endpoint];
}

void MacStore::releaseEndpoint(const QString& endpoint)
{
    const auto held = m_heldEndpoints.find(endpoint);
    if (held != m_heldEndpoints.end() && --held.value() <= 0)
        m_heldEndpoints.erase(held);
}

void MacStore::probeAgain(const Mac& mac)
{
    const quint64 version = ++m_probeVersions[mac.id];
    forgetAvailability(mac.id);
    if (!isSetUp(mac))
        return; // "Not set up" needs no probe; the next pass leaves it without an entry as well
    probeMac(
        mac, this,
        [this, id = mac.id, version](Availability answer) {
            if (m_probeVersions.value(id) != version)
                return; // edited again since: a newer probe is on its way
            if (std::none_of(m_macs.cbegin(), m_macs.cend(), [&](const Mac& m) { return m.id == id; }))
                return;
            AvailabilityMap availability = m_availability;
            availability.insert(id, std::move(answer));
            setAvailability(std::move(availability));
        },
        m_options.probeTimeoutSeconds, QSet<QString>(m_heldEndpoints.keyBegin(), m_heldEndpoints.keyEnd()));
}

bool MacStore::screenOnlyThroughSsh(const Mac& mac) const
{
    const auto entry = m_availability.constFind(mac.id);
    return entry != m_availability.constEnd() && entry->screenThroughSsh;
}

bool MacStore::screenGoesThroughSsh(const Mac& mac) const
{
    return mac.screenThroughSsh == ScreenTunnel::always
        || (mac.screenThroughSsh == ScreenTunnel::automatic && screenOnlyThroughSsh(mac));
}

bool MacStore::anyMacOnline() const
{
    return onlineMacCount() > 0;
}

int MacStore::onlineMacCount() const
{
    return int(std::count_if(m_availability.cbegin(), m_availability.cend(),
        [](const Availability& availability) { return !availability.open.isEmpty(); }));
}

QString MacStore::statusWord(const Mac& mac) const
{
    if (!isSetUp(mac))
        return tr("Not set up");
    if (mac.enabledServices().isEmpty())
        return tr("No services enabled");
    const auto entry = m_availability.constFind(mac.id);
    const bool online = entry != m_availability.constEnd() && !entry->open.isEmpty();
    if (!online && isWaking(mac.id))
        return tr("Waking…");
    if (entry == m_availability.constEnd())
        return tr("Checking…");
    return online ? tr("Online") : tr("Not reachable");
}

QString MacStore::statusDetail(const Mac& mac) const
{
    const auto entry = m_availability.constFind(mac.id);
    if (!isSetUp(mac) || entry == m_availability.constEnd())
        return {};
    // Causes that concern the whole Mac read the same for every service: each is said once.
    QStringList lines;
    for (Service service : mac.enabledServices()) {
        if (const auto failure = entry->failures.constFind(service); failure != entry->failures.constEnd()) {
            const QString line = UnansweredText::explanation(mac, service, *failure, m_options.probeTimeoutSeconds);
            if (!lines.contains(line))
                lines.append(line);
        }
    }
    return lines.join(u'\n');
}
