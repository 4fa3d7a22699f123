// Waking a sleeping Mac on this computer's network: its hardware address is learnt from the kernel's
// neighbour table while it answers and kept in the record; "Wake" sends the magic packet and polls fast
// until it answers or the wake-up time is over. Lookups and sends run on threads of their own, never
// on the main thread, since a name lookup may take seconds.
#include "model/AddressRules.h"
#include "model/WakeAddress.h"
#include "net/SocketAddress.h"
#include "net/WakeOnLan.h"
#include "platform/MainThreadPoster.h"
#include "store/MacStore.h"

#include <memory>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>

namespace {

// The IPv4 addresses of a host, numeric or by name. Blocking: call off the main thread.
std::vector<in_addr> ipv4Addresses(const QString& host)
{
    const std::string name = host.toStdString();
    std::vector<SocketAddress> addresses = numericAddresses(name);
    if (addresses.empty())
        addresses = tcpAddresses(name, 0);
    std::vector<in_addr> result;
    for (const SocketAddress& address : addresses)
        if (address.family() == AF_INET)
            result.push_back(reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr);
    return result;
}

// Runs `work` on a thread of its own and `done` with its result on the main thread, unless `store` is
// gone by then. The hand-over is the main-thread poster's, which ThreadSanitizer can follow.
template <typename Work, typename Done>
void offMainThread(const std::shared_ptr<int>& storeAlive, Work work, Done done)
{
    std::thread([alive = std::weak_ptr<int>(storeAlive), poster = MainThreadPoster::forMainThread(), work,
                    done] {
        poster.post([alive, done, result = work()] {
            if (alive.lock())
                done(result);
        });
    }).detach();
}

} // namespace

bool MacStore::canWake(const Mac& mac) const
{
    const auto entry = m_availability.constFind(mac.id);
    return parseWakeAddress(mac.wakeAddress) && entry != m_availability.constEnd() && entry->open.isEmpty();
}

bool MacStore::isWaking(const QUuid& id) const
{
    return m_waking.contains(id);
}

void MacStore::wake(const Mac& mac)
{
    const std::optional<HardwareAddress> hardware = parseWakeAddress(mac.wakeAddress);
    if (!hardware)
        return;
    const QString host = hostName(mac.address);
    const QString name = displayName(mac);
    offMainThread(
        m_alive,
        [host, hardware] {
            // The subnet the Mac's address lies in; a name that no longer resolves while the Mac sleeps
            // gets the packet on every local subnet, one of which it was learnt on.
            std::vector<WakeOnLan::Subnet> subnets;
            for (const in_addr address : ipv4Addresses(host))
                if (const auto subnet = WakeOnLan::localSubnetOf(address))
                    subnets.push_back(*subnet);
            if (subnets.empty())
                subnets = WakeOnLan::localSubnets();
            std::string error = subnets.empty() ? "this computer is on no local IPv4 network" : "";
            bool sent = false;
            for (const WakeOnLan::Subnet& subnet : subnets)
                sent = WakeOnLan::send(*hardware, subnet, &error) || sent;
            return sent ? std::string() : error;
        },
        [this, id = mac.id, name](const std::string& error) {
            if (!error.empty()) {
                setHint(tr("%1 could not be woken: %2.").arg(name, QString::fromStdString(error)));
                return;
            }
            startWaking(id);
        });
}

void MacStore::startWaking(const QUuid& id)
{
    delete m_waking.take(id).data();
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, id] { stopWaking(id); });
    deadline->start(m_options.wakeDuration);
    m_waking.insert(id, deadline);
    emit availabilityChanged();
    // Poll fast from now on, starting with a pass at once.
    restartPolling();
}

void MacStore::stopWaking(const QUuid& id)
{
    if (QPointer<QTimer> deadline = m_waking.take(id)) {
        deadline->deleteLater();
        emit availabilityChanged();
    }
}

bool MacStore::pollsFast() const
{
    return m_fast || !m_waking.isEmpty();
}

void MacStore::afterAvailabilityChanged()
{
    QList<Mac> unlearnt;
    for (const Mac& mac : m_macs) {
        const auto entry = m_availability.constFind(mac.id);
        if (entry == m_availability.constEnd() || entry->open.isEmpty())
            continue;
        stopWaking(mac.id);
        if (mac.wakeAddress.isEmpty() && !m_learning.contains(mac.id))
            unlearnt.append(mac);
    }
    if (!unlearnt.isEmpty())
        learnWakeAddresses(unlearnt);
}

// One thread and one look at the interfaces for all the Macs a pass found: a pass over a long list
// would otherwise start a thread per Mac, again after every pass for Macs on no local subnet. A name
// whose lookup hangs delays the others' learning until it ends, which costs nothing but time.
void MacStore::learnWakeAddresses(const QList<Mac>& macs)
{
    struct Lookup {
        QUuid id;
        QString address; // as the record had it when the lookup began
        QString host;
    };
    std::vector<Lookup> lookups;
    for (const Mac& mac : macs) {
        m_learning.insert(mac.id);
        lookups.push_back({mac.id, mac.address, hostName(mac.address)});
    }
    offMainThread(
        m_alive,
        [lookups] {
            std::vector<QString> learnt(lookups.size());
            const std::vector<WakeOnLan::Subnet> subnets = WakeOnLan::localSubnets();
            for (size_t i = 0; i < lookups.size() && !subnets.empty(); ++i) {
                for (const in_addr address : ipv4Addresses(lookups[i].host)) {
                    if (const auto hardware = WakeOnLan::learn(address, subnets)) {
                        learnt[i] = wakeAddressText(*hardware);
                        break;
                    }
                }
            }
            return learnt;
        },
        [this, lookups](const std::vector<QString>& learnt) {
            for (size_t i = 0; i < lookups.size(); ++i) {
                m_learning.remove(lookups[i].id);
                if (!learnt[i].isEmpty())
                    keepWakeAddress(lookups[i].id, lookups[i].address, learnt[i]);
            }
        });
}

// Kept only for the record as it was looked up, and never over one the list has meanwhile.
void MacStore::keepWakeAddress(const QUuid& id, const QString& address, const QString& learnt)
{
    for (const Mac& current : m_macs) {
        if (current.id != id || current.address != address || !current.wakeAddress.isEmpty())
            continue;
        Mac updated = current;
        updated.wakeAddress = learnt;
        updateMac(updated);
        return;
    }
}
