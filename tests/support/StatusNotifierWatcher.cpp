/*
 * Keeps a list of tray items that register over D-Bus. Publishing exports the object's slots,
 * signals and properties; each new item is stored as service and path together, then announced by
 * a signal.
 */
#include "support/StatusNotifierWatcher.h"

#include <QDBusMessage>

StatusNotifierWatcher::StatusNotifierWatcher(QObject* parent)
    : QObject(parent)
{
}

bool StatusNotifierWatcher::publish(QDBusConnection bus)
{
    // The object comes before the name, so whoever sees the name appear finds the object there.
    return bus.registerObject("/StatusNotifierWatcher", this,
               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                   | QDBusConnection::ExportAllProperties)
        && bus.registerService("org.kde.StatusNotifierWatcher");
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath)
{
    // A path alone means the caller's own service; a service name, its usual path.
    const QString item = serviceOrPath.startsWith(u'/') ? message().service() + serviceOrPath
                                                        : serviceOrPath + "/StatusNotifierItem";
    // Registering an item again adds no second entry and sends no second signal.
    if (!m_items.contains(item)) {
        m_items.append(item);
        emit StatusNotifierItemRegistered(item);
    }
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&)
{
    emit StatusNotifierHostRegistered();
}
