#pragma once
// Xvnc starts with one monitor; a second exists only once a client asks for it. A short-lived
// connection makes the framebuffer 3840 × 1080 with two monitors side by side, the first keeping its id.
#include "rfb/Connection.h"
#include "support/rfb/RecordingDelegate.h"

#include <string>

inline bool addSecondMonitor(uint16_t port, std::string* error)
{
    rfb::ConnectionSettings settings;
    settings.hostName = "127.0.0.1";
    settings.port = port;
    rfb::Connection connection(settings);
    rfbtest::RecordingDelegate delegate;
    connection.setDelegate(&delegate);
    connection.connect();
    const auto screens = [&] {
        const auto framebuffer = connection.framebuffer();
        return framebuffer ? framebuffer->screens() : std::vector<rfb::ScreenInfo> {};
    };
    // The server's own layout (with its real id) arrives with the first update.
    if (!delegate.waitUntil([&] { return !delegate.updates.empty(); }) || screens().size() != 1) {
        *error = "no single-monitor layout from the server";
        return false;
    }
    const uint32_t first = screens()[0].id;
    connection.setDesktopSize(3840, 1080, {{first, 0, 0, 1920, 1080}, {first + 1, 1920, 0, 1920, 1080}});
    const bool two = delegate.waitUntil([&] { return screens().size() == 2; });
    connection.clearDelegate();
    if (!two)
        *error = "the second monitor did not appear";
    return two;
}
