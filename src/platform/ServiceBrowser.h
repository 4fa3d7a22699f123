#pragma once
// Browses the local network for advertised (DNS-SD) services. Found and lost services are reported on
// the main thread; `key` tells one advertisement (type, name, interface, protocol) from another, so the
// same service seen over IPv4 and IPv6 arrives twice and goes away twice.
#include <QObject>
#include <QString>
#include <QStringList>

struct AdvertisedService {
    QString key;
    QString type;     // e.g. "_rfb._tcp"
    QString name;     // the instance name, e.g. "Studio"
    QString hostName; // e.g. "studio.local", without the trailing dot
    quint16 port = 0;
    QString model;    // the TXT record's "model" value, where there is one

    bool operator==(const AdvertisedService&) const = default;
};

class ServiceBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts browsing `types` on every local interface. Browsing stops when the object goes.
    virtual void browse(const QStringList& types) = 0;

signals:
    void serviceFound(const AdvertisedService& service);
    void serviceLost(const QString& key);
    // Nothing can be browsed (no daemon, or it went away); everything found so far is lost too.
    void unavailable();
};
