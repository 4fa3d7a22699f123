#include "viewer/ViewerCredentials.h"

#include "model/AddressRules.h"

QString keychainAccount(const QString& user, const Mac& mac)
{
    return user + QLatin1Char('@') + hostName(mac.address);
}

void loadPassword(SecretStore& store, const QString& account, SecretStore::Loaded done)
{
    store.load(viewerSecretService, account, std::move(done));
}

void savePassword(SecretStore& store, const QString& account, const QString& password, SecretStore::Saved done)
{
    store.save(viewerSecretService, account, password, std::move(done));
}

void deletePassword(SecretStore& store, const QString& account)
{
    store.remove(viewerSecretService, account, {});
}
