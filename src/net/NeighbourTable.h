#pragma once
// Reading the kernel's IPv4 neighbour table in the text form of /proc/net/arp: a header line, then
// "IP address  HW type  Flags  HW address  Mask  Device" per entry, fields separated by spaces.
#include "model/WakeAddress.h"

#include <netinet/in.h>

#include <optional>
#include <string_view>

// The hardware address of the complete entry for `address` in `table`. Nothing when there is no
// entry, when it is still being resolved, or when its hardware address is unreadable or all zeros.
std::optional<HardwareAddress> neighbourEntry(std::string_view table, in_addr address);
