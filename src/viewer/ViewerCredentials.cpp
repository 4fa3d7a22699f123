/*
 * Builds the account name under which a password is stored and passes load, save and remove to the
 * secret store, all under one service name.
 */
#include "viewer/ViewerCredentials.h"

#include "model/AddressRules.h"

QString keychainAccount(const QString& user, const Mac& mac)
{
    const QString host = hostName(mac.address);
    const int port = effectivePort(mac.screen, Service::screen);
    if (port == defaultPort(Service::screen))
        return user + QLatin1Char('@') + host;
    // Two Macs behind one address (forwarded ports, a jump host) keep a password each.
    const QString shownHost = isValidIPv6Host(host) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    // User "anna" on host "::1" with a non-default port 5901 gives "anna@[::1]:5901"; the brackets
    // keep the port apart from the address's own colons.
    return user + QLatin1Char('@') + shownHost + QLatin1Char(':') + QString::number(port);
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
    // The empty callback means the outcome of the removal is not reported.
    store.remove(viewerSecretService, account, {});
}
