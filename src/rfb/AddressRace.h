#pragma once
// Connecting to a host with several addresses the way Happy Eyeballs (RFC 8305) does: the addresses
// alternate between the two families, the next attempt starts when the previous one has not succeeded
// within a short delay (at once when it failed), earlier attempts go on meanwhile, and the first to
// connect wins; the others are closed.
#include "rfb/TcpConnect.h"

#include <chrono>
#include <netdb.h>
#include <vector>

namespace rfb {

// The delay before the next address is tried (RFC 8305's recommended Connection Attempt Delay).
constexpr std::chrono::milliseconds connectionAttemptDelay { 250 };

// getaddrinfo's list reordered so the families alternate, the first family first.
std::vector<const addrinfo*> interleavedByFamily(const addrinfo* list);

// Races connections to `addresses` until one connects, all have failed, `deadline` passes (timeout)
// or `wakeFd` becomes readable (no fd and no error).
TcpConnectResult raceConnections(const std::vector<const addrinfo*>& addresses, int wakeFd,
                                 std::chrono::steady_clock::time_point deadline);

} // namespace rfb
