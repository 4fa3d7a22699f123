#pragma once
// Opening the TCP connection, abandonable at any moment: name resolution runs on a helper thread that
// may outlive the attempt (a hanging resolver cannot hold us), the name's addresses are raced (see
// AddressRace.h), and every wait also watches `wakeFd`.
#include "rfb/Connection.h"
#include "sys/FileDescriptor.h"

#include <chrono>
#include <optional>
#include <string>

namespace rfb {

struct TcpConnectResult {
    sys::FileDescriptor fd;     // a connected, non-blocking socket, or none
    std::optional<Error> error; // why there is none; nullopt without fd when `wakeFd` woke us
};

TcpConnectResult connectTcp(const std::string& host, uint16_t port, std::chrono::milliseconds timeout, int wakeFd);

} // namespace rfb
