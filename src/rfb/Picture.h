#pragma once
// The framebuffer's pixels (0xFFRRGGBB, rows packed) with what readers need to know about them: the
// part of the framebuffer the connection keeps, all of it or only the region of interest
// (ConnectionSettings).
#include "rfb/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rfb {

struct Picture {
    int x = 0, y = 0; // framebuffer coordinates of pixels[0]
    int width = 0;    // of the picture itself
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t serial = 0; // counts the framebuffer's pictures from 1; 0 when not counted
    // Rectangles known to hold one colour each, as the server filled them and nothing drew over them
    // since: a reader may fill instead of reading their pixels. Not all such areas are listed. In the
    // picture readPicture() shows, pixels more than solidBorder inside a solid may be stale.
    std::vector<SolidRect> solids {};
    static constexpr int solidBorder = 3;

    Rect area() const { return {x, y, width, height}; }
    // The pixel at framebuffer coordinates, or nullopt where the picture holds none.
    std::optional<uint32_t> pixelAt(int fbX, int fbY) const
    {
        if (fbX < x || fbY < y || fbX - x >= width || fbY - y >= height
            || pixels.size() < size_t(width) * size_t(height))
            return std::nullopt;
        return pixels[size_t(fbY - y) * size_t(width) + size_t(fbX - x)];
    }
};

} // namespace rfb
