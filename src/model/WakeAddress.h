#pragma once
// The hardware (Ethernet) address a Mac is woken by, in its stored form "AA:BB:CC:DD:EE:FF".
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

using HardwareAddress = std::array<std::uint8_t, 6>;

// Six two-digit hex bytes separated by colons, either letter case; anything else gives nothing.
std::optional<HardwareAddress> parseWakeAddress(const QString& text);
// Upper case, colon-separated.
QString wakeAddressText(const HardwareAddress& address);
