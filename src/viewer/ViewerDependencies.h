#pragma once
// The platform services a viewer window needs, passed in by the application (tests pass fakes).
#include "viewer/SessionConnection.h"

class SecretStore;
class SystemLog;

struct ViewerDependencies {
    SecretStore* secretStore = nullptr; // not owned; required
    SystemLog* systemLog = nullptr; // not owned; required
    ConnectionFactory connectionFactory = rfbConnectionFactory();
};
