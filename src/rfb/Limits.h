#pragma once
// Upper bounds on every size the server can make us allocate or loop over. Anything larger is a
// protocol error, checked before allocation.
#include <cstdint>

namespace rfb::limits {

inline constexpr int maxFramebufferSide = 16384;          // pixels, per side
inline constexpr int64_t maxFramebufferPixels = 64LL << 20; // 256 MiB of pixels: e.g. three 5K screens
inline constexpr uint32_t maxReasonLength = 64 * 1024;    // failure reason strings, bytes
inline constexpr uint32_t maxDesktopNameLength = 64 * 1024;
inline constexpr uint32_t maxCutTextLength = 8 * 1024 * 1024;
inline constexpr int maxCursorSide = 256;                  // pixels, per side
inline constexpr int maxScreens = 255;                     // ExtendedDesktopSize's count is a U8
inline constexpr int maxDiffieHellmanKeyBytes = 1024;      // 8192-bit modulus
inline constexpr uint32_t maxWheelStepsPerCall = 1000;     // more in one call is a caller's bug
inline constexpr int appleCredentialFieldBytes = 64;       // user name or password, NUL included
inline constexpr uint8_t maxFencePayloadBytes = 64;        // a Fence's data

} // namespace rfb::limits
