#pragma once
// Apple's Diffie-Hellman authentication (security type 30). It only hides the credentials: the key
// agreed here encrypts the user name and password once, and the session that follows is in the clear.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace rfb {

// Fills the span with unpredictable bytes.
using RandomSource = std::function<void(std::span<uint8_t>)>;
void systemRandom(std::span<uint8_t> out);

struct AppleDiffieHellmanParameters {
    uint16_t generator = 0;
    std::vector<uint8_t> prime;       // big-endian, L bytes
    std::vector<uint8_t> serverPublic; // big-endian, L bytes
};

// Checks the server's parameters (throws ProtocolError for degenerate ones) and returns the client's
// answer: AES-128-ECB of the two 64-byte credential fields, then the client's public value padded to
// L bytes. The user name and password must each be at most 63 bytes of UTF-8 (checked by the caller).
std::vector<uint8_t> appleDiffieHellmanResponse(const AppleDiffieHellmanParameters& parameters,
                                                std::string_view username, std::string_view password,
                                                const RandomSource& random);

} // namespace rfb
