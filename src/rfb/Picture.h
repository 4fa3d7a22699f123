#pragma once
// The framebuffer's pixels (0xFFRRGGBB, rows packed) with what readers need to know about them.
#include "rfb/Rect.h"

#include <cstdint>
#include <vector>

namespace rfb {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t serial = 0; // counts the framebuffer's pictures from 1; 0 when not counted
    // Rectangles known to hold one colour each, as the server filled them and nothing drew over them
    // since: a reader may fill instead of reading their pixels. Not all such areas are listed.
    std::vector<SolidRect> solids {};
};

} // namespace rfb
