#pragma once
// Writers for the client-to-server messages. Each appends one whole message, big-endian, to `out`.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace rfb::message {

using Bytes = std::vector<uint8_t>;

// SetPixelFormat: 32 bpp, depth 24, true colour, little-endian, shifts 16/8/0 (PixelBuffer's layout).
void setPixelFormat(Bytes& out);
void setEncodings(Bytes& out, std::span<const int32_t> encodings);
void framebufferUpdateRequest(Bytes& out, bool incremental, const Rect& area);
void enableContinuousUpdates(Bytes& out, bool enable, const Rect& area);
// Fence: `payload` holds at most limits::maxFencePayloadBytes.
void fence(Bytes& out, uint32_t flags, std::span<const uint8_t> payload);
void keyEvent(Bytes& out, bool down, uint32_t keysym);
void pointerEvent(Bytes& out, uint8_t buttonMask, uint16_t x, uint16_t y);
void clientCutText(Bytes& out, std::string_view latin1);
// SetDesktopSize; at most 255 screens are written.
void setDesktopSize(Bytes& out, uint16_t width, uint16_t height, std::span<const ScreenInfo> screens);

} // namespace rfb::message
