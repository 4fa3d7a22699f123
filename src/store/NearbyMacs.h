#pragma once
// The Macs advertised on the local network, grouped by host from the services that a ServiceBrowser
// reports: Screen Sharing ("_rfb._tcp"), Remote Login ("_ssh._tcp"), File Sharing ("_smb._tcp"), and the
// model that "_device-info._tcp" names. A host shows up once at least one of the three services is seen.
#include "model/Mac.h"
#include "platform/ServiceBrowser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct NearbyMac {
    QString name;     // the advertised instance name, e.g. "Studio"
    QString hostName; // e.g. "studio.local"
    QList<Service> services; // in the order screen, ssh, files
    QHash<Service, quint16> ports;
    QString symbol;

    // A new record for the list: the name, the host name as address, the services seen switched on
    // (with their advertised port where it is not the usual one), the rest off.
    Mac toMac() const;

    bool operator==(const NearbyMac&) const = default;
};

class NearbyMacs {
public:
    static QStringList browsedTypes();

    void add(const AdvertisedService& service);
    void remove(const QString& key);
    void clear() { m_services.clear(); }

    QList<NearbyMac> macs() const; // sorted by name, then host name

private:
    QHash<QString, AdvertisedService> m_services;
};

// The symbol for an advertised model identifier, e.g. "Macmini9,1" gives "macmini".
QString symbolForModel(const QString& model);

// Whether `macs` already holds a record for the host (same host name, letter case aside).
bool isListed(const NearbyMac& nearby, const QList<Mac>& macs);
