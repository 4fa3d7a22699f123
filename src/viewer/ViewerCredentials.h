#pragma once
// The viewer's stored screen-sharing passwords: one secret per account "user@host" under the service
// "com.cobaltreed.Tidewell.viewer". Every failure is silent and reads as "no stored password".
#include "model/Mac.h"

#include <QString>

#include <optional>

class SecretStore;

inline const QString viewerSecretService = QStringLiteral("com.cobaltreed.Tidewell.viewer");

// The user name unchanged, "@", and the Mac's bare host.
QString keychainAccount(const QString& user, const Mac& mac);

std::optional<QString> loadPassword(SecretStore& store, const QString& account);
void savePassword(SecretStore& store, const QString& account, const QString& password); // replaces
void deletePassword(SecretStore& store, const QString& account);
