#pragma once
// A 3840 × 1080 picture of one-pixel columns, alternately white and black: any scaling blurs them, so
// tests of 1:1 drawing look for every column.
#include "rfb/Connection.h"

#include <memory>

namespace rfbtest {

inline std::shared_ptr<rfb::Picture> stripedPicture()
{
    auto picture = std::make_shared<rfb::Picture>();
    picture->width = 3840;
    picture->height = 1080;
    picture->pixels.resize(size_t(3840) * 1080);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 3840; ++x)
            picture->pixels[size_t(y) * 3840 + x] = (x % 2) ? 0xFF000000u : 0xFFFFFFFFu;
    return picture;
}

} // namespace rfbtest
