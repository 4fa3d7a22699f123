#pragma once
// What the protocol core reports while it digests the server's bytes, in the order things happened.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <string>
#include <variant>
#include <vector>

namespace rfb::event {

// The core waits for ClientProtocol::supplyCredential before it goes on.
struct CredentialsNeeded {
    AuthenticationType type;
};
// ServerInit arrived: the framebuffer exists and the session is up.
struct FramebufferCreated {
    int width = 0;
    int height = 0;
    std::string desktopName; // as the server sent it (Latin-1 by the protocol, often UTF-8)
};
// The framebuffer's size or its screen list changed.
struct LayoutChanged {
    int width = 0;
    int height = 0;
    std::vector<ScreenInfo> screens;
    bool sizeChanged = false;
};
// A FramebufferUpdate ended; `damage` bounds every rectangle it drew (empty when none).
struct UpdateFinished {
    Rect damage;
};
struct CursorChanged {
    Cursor cursor;
};
struct Bell { };
struct ServerCutText {
    std::string utf8;
};
// The server offers continuous updates, and requests are paced: the transport decides whether to use
// them (ClientProtocol::useContinuousUpdates).
struct ContinuousUpdatesOffered { };
// The server answered the fence of ClientProtocol::sendFence: it has read everything sent before.
struct FenceAnswered { };
// Local clipboard text was not offered: on the wire it takes `size` bytes, more than `limit`.
struct ClipboardRefused {
    uint64_t size = 0;
    uint64_t limit = 0;
};
// The connection cannot go on; nothing more is read after this.
struct Failed {
    Error error;
};

} // namespace rfb::event

namespace rfb {
using ProtocolEvent = std::variant<event::CredentialsNeeded, event::FramebufferCreated, event::LayoutChanged,
                                   event::UpdateFinished, event::CursorChanged, event::Bell,
                                   event::ServerCutText, event::ClipboardRefused, event::ContinuousUpdatesOffered,
                                   event::FenceAnswered, event::Failed>;
}
