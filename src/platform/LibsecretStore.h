#pragma once
// SecretStore over the desktop's Secret Service (libsecret, synchronous calls): one item per service
// and account, attributes "service" and "account", the password as UTF-8 text. Failures are silent.
#include "platform/SecretStore.h"

class LibsecretStore final : public SecretStore {
public:
    std::optional<QString> load(const QString& service, const QString& account) override;
    void save(const QString& service, const QString& account, const QString& password) override;
    void remove(const QString& service, const QString& account) override;
};
