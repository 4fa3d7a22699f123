#pragma once
// Xvnc starts with one monitor; more exist only once a client asks for them. A short-lived connection
// makes the framebuffer `count` monitors wide with that many monitors (1920 × 1080 unless told) side by
// side, the first keeping its id (VNC-0, VNC-1, … in xrandr).
#include "rfb/Connection.h"
#include "support/rfb/RecordingDelegate.h"

#include <string>

inline bool addMonitors(uint16_t port, int count, std::string* error, const std::string& host = "127.0.0.1",
    int width = 1920, int height = 1080)
{
    rfb::ConnectionSettings settings;
    settings.hostName = host;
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
    std::vector<rfb::ScreenInfo> layout;
    for (int i = 0; i < count; ++i)
        layout.push_back({first + uint32_t(i), double(width * i), 0, double(width), double(height)});
    connection.setDesktopSize(uint16_t(width * count), uint16_t(height), layout);
    const bool all = delegate.waitUntil([&] { return screens().size() == size_t(count); });
    connection.clearDelegate();
    if (!all)
        *error = "the extra monitors did not appear";
    return all;
}

inline bool addSecondMonitor(uint16_t port, std::string* error, const std::string& host = "127.0.0.1",
    int width = 1920, int height = 1080)
{
    return addMonitors(port, 2, error, host, width, height);
}
