#pragma once
// The ssh command line that carries a Mac's screen: stdio forwarding to the screen port on the Mac
// itself (`-W localhost:PORT`), in batch mode so ssh refuses rather than asks, with the Mac's SSH user
// and port and otherwise the user's own keys, agent, ssh configuration and known hosts. Every part is
// a separate argument and the host comes after "--", so no part of the record can pass for an option.
#include "model/Mac.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// How long ssh may take to connect, in seconds.
inline constexpr int sshConnectTimeoutSeconds = 15;

// `ssh` is the program and any arguments of its own ("ssh", or "ssh -F config" in tests). Nothing when
// ssh would refuse the Mac's user name.
std::optional<std::vector<std::string>> sshTunnelCommand(const Mac& mac, const QStringList& ssh);
