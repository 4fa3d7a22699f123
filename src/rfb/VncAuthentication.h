#pragma once
// VNC authentication (security type 2): the answer to the server's 16-byte challenge.
#include <array>
#include <cstdint>
#include <string_view>

namespace rfb {

// DES-ECB of the challenge, keyed by the password truncated or zero-padded to 8 bytes with each key
// byte's bits reversed (the protocol's historic quirk).
std::array<uint8_t, 16> vncAuthResponse(const std::array<uint8_t, 16>& challenge, std::string_view password);

} // namespace rfb
