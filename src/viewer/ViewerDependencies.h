#pragma once
// The platform services a viewer window needs, passed in by the application (tests pass fakes).
#include "viewer/SessionConnection.h"

#include <QStringList>

#include <chrono>
#include <functional>

struct Mac;

class SecretStore;
class SystemLog;

struct ViewerDependencies {
    SecretStore* secretStore = nullptr; // not owned; required
    SystemLog* systemLog = nullptr; // not owned; required
    ConnectionFactory connectionFactory = rfbConnectionFactory();
    // How long "Connecting…" waits for the keyring's answer before the sign-in form shows.
    std::chrono::milliseconds keyringPatience {2000};
    // The ssh program (and arguments of its own) that carries a screen reached through SSH.
    QStringList ssh {QStringLiteral("ssh")};
    // Whether the latest probe found the Mac's screen port down while its SSH port answered: the
    // moment a Mac set to connect through SSH automatically does so. None: try the screen port first.
    std::function<bool(const Mac&)> screenOnlyThroughSsh {};
};
