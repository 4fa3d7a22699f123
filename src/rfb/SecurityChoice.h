#pragma once
// Which security type to use, from what the server offers and the credentials the user holds.
#include "rfb/Connection.h"

#include <cstdint>
#include <optional>
#include <span>

namespace rfb {

namespace security {
inline constexpr uint8_t none = 1;
inline constexpr uint8_t vncAuth = 2;
inline constexpr uint8_t appleDiffieHellman = 30;
} // namespace security

// The type to ask the user's credentials for before choosing, or nullopt when none is needed (the server
// offers only None among what we support, or nothing we support at all).
std::optional<AuthenticationType> credentialsToAskFor(std::span<const uint8_t> offered);

// The type to use once the credentials are known: Apple's type with a user name and password, VNC
// authentication with a password alone, None without credentials; nullopt when nothing fits.
std::optional<uint8_t> chooseSecurityType(std::span<const uint8_t> offered, const std::optional<Credential>& held);

} // namespace rfb
