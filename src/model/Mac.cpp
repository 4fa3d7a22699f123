/*
 * Creates Mac records and looks up their per-service settings and ports.
 */
#include "model/Mac.h"

Mac Mac::makeNew()
{
    Mac mac;
    mac.id = QUuid::createUuid();
    return mac;
}

const ServiceConfig& Mac::config(Service service) const
{
    switch (service) {
    case Service::screen:
        return screen;
    case Service::ssh:
        return ssh;
    case Service::files:
        return files;
    }
    Q_UNREACHABLE();
}

ServiceConfig& Mac::config(Service service)
{
    // as_const selects the const overload; without it this would call itself forever. The object
    // is non-const here, so the cast is allowed.
    return const_cast<ServiceConfig&>(std::as_const(*this).config(service));
}

QList<Service> Mac::enabledServices() const
{
    QList<Service> services;
    for (Service service : allServices) {
        if (config(service).enabled)
            services.append(service);
    }
    return services;
}

int effectivePort(const ServiceConfig& config, Service service)
{
    // The range is checked before narrowing to int: 70000 gives the default port.
    if (config.port && *config.port >= 1 && *config.port <= 65535)
        return int(*config.port);
    return defaultPort(service);
}
