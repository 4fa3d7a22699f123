#pragma once
// Generic passwords in the user's secret store, keyed by a service text and an account text.
// A store may prompt the user or hang, so nothing here blocks: every call returns at once and its
// completion (which may be empty) runs on the main thread, inside the call or later, possibly much
// later. Every failure reads as "no password" for a load and as "not saved" for a save; a failed
// delete changes nothing.
#include <QString>

#include <functional>
#include <optional>

class SecretStore {
public:
    using Loaded = std::function<void(std::optional<QString> password)>;
    using Saved = std::function<void(bool saved)>;
    using Removed = std::function<void()>;

    virtual ~SecretStore() = default;
    // Call on the main thread.
    virtual void load(const QString& service, const QString& account, Loaded done) = 0;
    // Replaces what is stored for the service and account.
    virtual void save(const QString& service, const QString& account, const QString& password, Saved done) = 0;
    virtual void remove(const QString& service, const QString& account, Removed done) = 0;
};
