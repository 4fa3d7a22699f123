#pragma once
// The platform services a viewer window needs, passed in by the application (tests pass fakes).
#include "viewer/SessionConnection.h"

#include <chrono>

class SecretStore;
class SystemLog;

struct ViewerDependencies {
    SecretStore* secretStore = nullptr; // not owned; required
    SystemLog* systemLog = nullptr; // not owned; required
    ConnectionFactory connectionFactory = rfbConnectionFactory();
    // How long "Connecting…" waits for the keyring's answer before the sign-in form shows.
    std::chrono::milliseconds keyringPatience {2000};
};
