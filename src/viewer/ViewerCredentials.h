#pragma once
// The viewer's stored screen-sharing passwords: one secret per account "user@host" (with ":port" when
// the screen port is not the default one) under the service
// "com.cobaltreed.Tidewell.viewer". Nothing here blocks; completions run on the main thread (see
// SecretStore). A failed read counts as "no stored password".
#include "model/Mac.h"
#include "platform/SecretStore.h"

#include <QString>

inline const QString viewerSecretService = QStringLiteral("com.cobaltreed.Tidewell.viewer");

// The user name unchanged, "@", and the Mac's bare host; then ":" and the port when the Mac's screen
// port is not the default (an IPv6 host in brackets then).
QString keychainAccount(const QString& user, const Mac& mac);

void loadPassword(SecretStore& store, const QString& account, SecretStore::Loaded done);
void savePassword(SecretStore& store, const QString& account, const QString& password,
    SecretStore::Saved done); // replaces
void deletePassword(SecretStore& store, const QString& account);
