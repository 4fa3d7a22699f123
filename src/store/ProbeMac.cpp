#include "store/ProbeMac.h"

#include "model/AddressRules.h"
#include "net/Reachability.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The answers for one Mac, gathered on the probe thread and handed once to the caller's thread.
// `relay` is a child of the caller's context: while it exists, posting to it is safe; its
// destruction (with the context) clears it under the mutex, so a late answer finds nothing to post to.
struct Gathering {
    std::mutex mutex;
    QObject* relay = nullptr;
    std::atomic<int> remaining = 0;
    std::atomic<unsigned> openServices = 0; // one bit per Service
    std::function<void(Availability)> done;  // used on the caller's thread only
};

class Relay : public QObject {
public:
    Relay(QObject* context, std::shared_ptr<Gathering> gathering)
        : QObject(context)
        , m_gathering(std::move(gathering))
    {
        m_gathering->relay = this;
    }
    ~Relay() override
    {
        std::lock_guard lock(m_gathering->mutex);
        m_gathering->relay = nullptr;
    }

private:
    std::shared_ptr<Gathering> m_gathering;
};

unsigned bit(Service service) { return 1u << static_cast<unsigned>(service); }

void deliver(const std::shared_ptr<Gathering>& gathering)
{
    Availability availability;
    for (Service service : allServices) {
        if (gathering->openServices.load() & bit(service))
            availability.open.insert(service);
    }
    std::lock_guard lock(gathering->mutex);
    if (QObject* relay = gathering->relay) {
        QMetaObject::invokeMethod(
            relay,
            [gathering, relay, availability] {
                const std::function<void(Availability)> done = std::move(gathering->done);
                relay->deleteLater();
                done(availability);
            },
            Qt::QueuedConnection);
    }
}

} // namespace

void probeMac(const Mac& mac, QObject* context, std::function<void(Availability)> done, double timeoutSeconds)
{
    const QList<Service> services = mac.enabledServices();
    if (services.isEmpty()) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(Availability {}); }, Qt::QueuedConnection);
        return;
    }
    auto gathering = std::make_shared<Gathering>();
    gathering->done = std::move(done);
    gathering->remaining = static_cast<int>(services.size());
    new Relay(context, gathering);

    const QString host = hostName(mac.address);
    for (Service service : services) {
        Reachability::probe(host, effectivePort(mac.config(service), service), timeoutSeconds,
                            [gathering, service](bool reachable) {
                                if (reachable)
                                    gathering->openServices.fetch_or(bit(service));
                                if (gathering->remaining.fetch_sub(1) == 1)
                                    deliver(gathering);
                            });
    }
}
