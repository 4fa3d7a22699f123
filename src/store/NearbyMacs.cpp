#include "store/NearbyMacs.h"

#include "model/AddressRules.h"

#include <QMap>

#include <algorithm>
#include <optional>

namespace {

const QString deviceInfoType = QStringLiteral("_device-info._tcp");

std::optional<Service> serviceOfType(const QString& type)
{
    if (type == QLatin1String("_rfb._tcp"))
        return Service::screen;
    if (type == QLatin1String("_ssh._tcp"))
        return Service::ssh;
    if (type == QLatin1String("_smb._tcp"))
        return Service::files;
    return std::nullopt;
}

QString hostKey(const QString& hostName)
{
    QString key = hostName.toCaseFolded();
    if (key.endsWith('.'))
        key.chop(1);
    return key;
}

} // namespace

QStringList NearbyMacs::browsedTypes()
{
    return {QStringLiteral("_rfb._tcp"), QStringLiteral("_ssh._tcp"), QStringLiteral("_smb._tcp"), deviceInfoType};
}

void NearbyMacs::add(const AdvertisedService& service)
{
    m_services.insert(service.key, service);
}

void NearbyMacs::remove(const QString& key)
{
    m_services.remove(key);
}

QList<NearbyMac> NearbyMacs::macs() const
{
    // Keyed by host; a QMap so that equal names still come out in one stable order.
    QMap<QString, NearbyMac> hosts;
    for (const AdvertisedService& advertised : m_services) {
        const std::optional<Service> service = serviceOfType(advertised.type);
        // A host that the address rules read as another ("root@other.local" as "other.local") would
        // make a record for a host other than the one that announced itself.
        if (!service || advertised.hostName.isEmpty() || hostName(advertised.hostName) != advertised.hostName)
            continue;
        NearbyMac& mac = hosts[hostKey(advertised.hostName)];
        // Names and letter case are taken from the first service in the order screen, ssh, files:
        // Screen Sharing's name is the computer's own, the others may carry suffixes.
        const bool firstSoFar = std::none_of(mac.services.begin(), mac.services.end(),
            [&](Service seen) { return seen <= *service; });
        if (firstSoFar) {
            mac.hostName = advertised.hostName;
            mac.name = advertised.name;
        }
        if (!mac.services.contains(*service))
            mac.services.append(*service);
        mac.ports.insert(*service, advertised.port);
    }
    for (const AdvertisedService& advertised : m_services) {
        if (advertised.type != deviceInfoType || advertised.model.isEmpty())
            continue;
        // Device info may arrive without a host of its own: it then belongs to the Mac of that name.
        for (auto it = hosts.begin(); it != hosts.end(); ++it) {
            const bool sameHost = !advertised.hostName.isEmpty() && it.key() == hostKey(advertised.hostName);
            if (sameHost || (advertised.hostName.isEmpty() && it->name == advertised.name))
                it->symbol = symbolForModel(advertised.model);
        }
    }
    QList<NearbyMac> result;
    for (NearbyMac& mac : hosts) {
        std::sort(mac.services.begin(), mac.services.end());
        if (mac.symbol.isEmpty())
            mac.symbol = symbolForModel({});
        result.append(mac);
    }
    std::stable_sort(result.begin(), result.end(), [](const NearbyMac& a, const NearbyMac& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return result;
}

Mac NearbyMac::toMac() const
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = hostName;
    mac.symbol = symbol;
    for (Service service : allServices) {
        ServiceConfig& config = mac.config(service);
        config.enabled = services.contains(service);
        const quint16 port = ports.value(service);
        if (config.enabled && port != 0 && port != defaultPort(service))
            config.port = port;
    }
    return mac;
}

QString symbolForModel(const QString& model)
{
    if (model.startsWith(QLatin1String("MacBook"), Qt::CaseInsensitive))
        return QStringLiteral("laptopcomputer");
    if (model.startsWith(QLatin1String("Macmini"), Qt::CaseInsensitive))
        return QStringLiteral("macmini");
    if (model.startsWith(QLatin1String("MacPro"), Qt::CaseInsensitive)
        || model.startsWith(QLatin1String("Xserve"), Qt::CaseInsensitive))
        return QStringLiteral("server.rack");
    return QStringLiteral("desktopcomputer");
}

bool isListed(const NearbyMac& nearby, const QList<Mac>& macs)
{
    const QString key = hostKey(nearby.hostName);
    return std::any_of(macs.begin(), macs.end(), [&](const Mac& mac) { return hostKey(hostName(mac.address)) == key; });
}
