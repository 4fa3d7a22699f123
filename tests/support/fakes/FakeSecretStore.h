#pragma once
// A secret store in memory, for tests that are not about the real Secret Service.
#include "platform/SecretStore.h"

#include <QHash>
#include <QPair>

class FakeSecretStore final : public SecretStore {
public:
    std::optional<QString> load(const QString& service, const QString& account) override
    {
        const auto found = items.constFind({service, account});
        if (found == items.constEnd())
            return std::nullopt;
        return *found;
    }
    void save(const QString& service, const QString& account, const QString& password) override
    {
        items.insert({service, account}, password);
    }
    void remove(const QString& service, const QString& account) override { items.remove({service, account}); }

    QHash<QPair<QString, QString>, QString> items;
};
