#pragma once
// Finds an installed application by an identifier (a desktop-entry id or a known client command) and
// starts it. Used for the VPN client.
#include <QString>

#include <optional>

class AppFinder {
public:
    virtual ~AppFinder() = default;
    // The location of the application (a .desktop file or an executable), or nothing.
    virtual std::optional<QString> find(const QString& identifier) const = 0;
    // Starts what `find` returned, detached, without a shell. False when it could not be started.
    virtual bool launch(const QString& location) = 0;
};
