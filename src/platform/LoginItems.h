#pragma once
// The program's own registration to start at login (XDG autostart on Linux).
#include <QString>

#include <optional>

class LoginItems {
public:
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    virtual ~LoginItems() = default;
    virtual Status status() const = 0;
    // Each returns nothing on success, or the system's description of the failure.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
    // Opens the system's login-items settings page where there is one; does nothing otherwise.
    virtual void openSystemSettingsLoginItems() = 0;
};
