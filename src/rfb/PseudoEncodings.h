#pragma once
// Bodies of the pseudo-encoded rectangles that carry data: Cursor and ExtendedDesktopSize. Each reads
// the whole body or throws NeedMoreData; bad values throw ProtocolError.
#include "rfb/ByteReader.h"
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <optional>
#include <vector>

namespace rfb {

// Cursor (-239): rect x/y is the hotspot, w/h the size; pixels in our pixel format, then a 1-bit mask.
Cursor readCursor(ByteReader& in, const Rect& rect);

struct ScreenLayout {
    int width = 0;
    int height = 0;
    std::vector<ScreenInfo> screens;
};

// ExtendedDesktopSize (-308): rect x is the reason, y the status, w/h the framebuffer size. nullopt for a
// non-zero status (an error reply that changes nothing). Screens are clipped to the framebuffer; those
// left empty are dropped.
std::optional<ScreenLayout> readExtendedDesktopSize(ByteReader& in, const Rect& rect);

// Throws ProtocolError unless a framebuffer of this size is acceptable.
void checkFramebufferSize(int width, int height);

} // namespace rfb
