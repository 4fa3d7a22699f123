#pragma once
// The URL that opens one service of a Mac: scheme "vnc", "ssh" or "smb", the user name when there is
// one, the host (bracketed when IPv6), and the port only when it is not the service's default.
#include "model/Mac.h"
#include "model/Service.h"

#include <QUrl>

#include <optional>

// Nothing when the Mac is not set up, or when the parts make no valid URL (Qt refuses some host names
// that the address rules let through, such as a label that ends in "-", and reads some as numbers
// that name another host, such as "0b1").
std::optional<QUrl> serviceURL(Service service, const Mac& mac);
