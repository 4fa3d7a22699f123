#include "viewer/ViewerCredentials.h"

#include "model/AddressRules.h"
#include "platform/SecretStore.h"

QString keychainAccount(const QString& user, const Mac& mac)
{
    return user + QLatin1Char('@') + hostName(mac.address);
}

std::optional<QString> loadPassword(SecretStore& store, const QString& account)
{
    return store.load(viewerSecretService, account);
}

void savePassword(SecretStore& store, const QString& account, const QString& password)
{
    deletePassword(store, account);
    store.save(viewerSecretService, account, password);
}

void deletePassword(SecretStore& store, const QString& account)
{
    store.remove(viewerSecretService, account);
}
