#pragma once
// The core's view of the remote desktop: its pixels and the screen list the server reported.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <optional>
#include <vector>

namespace rfb {

bool sameScreens(const std::vector<ScreenInfo>& a, const std::vector<ScreenInfo>& b);

struct FramebufferState {
    PixelBuffer pixels;
    std::vector<ScreenInfo> reportedScreens; // from ExtendedDesktopSize, clipped to the framebuffer
    // The part of the framebuffer whose pixels are kept, when not all of it.
    std::optional<Rect> keptRegion;

    // A new framebuffer size: black, keeping what keptRegion holds of it.
    void resize(int width, int height);

    // The reported screens, or, while the server reports none, one screen covering the framebuffer.
    std::vector<ScreenInfo> screens() const;
};

} // namespace rfb
