#pragma once
// Generic passwords in the user's secret store, keyed by a service text and an account text. Every
// failure is silent: a failed read is "no password", a failed write or delete changes nothing.
#include <QString>

#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> load(const QString& service, const QString& account) = 0;
    virtual void save(const QString& service, const QString& account, const QString& password) = 0;
    virtual void remove(const QString& service, const QString& account) = 0;
};
