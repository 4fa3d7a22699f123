#pragma once
// One remote monitor in framebuffer pixels, origin at the framebuffer's top left corner.
#include <cstdint>

struct ScreenRect {
    uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};
