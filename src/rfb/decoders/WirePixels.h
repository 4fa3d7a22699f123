#pragma once
// Pixels as they arrive in the format the client asks for (32 bpp, depth 24, little-endian, shifts
// 16/8/0) and in the encodings' packed 3-byte forms, turned into the framebuffer's 0xFFRRGGBB.
#include <cstdint>

namespace rfb {

// A full pixel (4 bytes), or ZRLE's CPIXEL (the same bytes without the unused top one): blue first.
inline uint32_t pixelFromBgr(const uint8_t* p)
{
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Tight's TPIXEL: red first, whatever the pixel format's byte order.
inline uint32_t pixelFromRgb(const uint8_t* p)
{
    return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

inline void convertPixelRow(const uint8_t* wire, uint32_t* out, int count)
{
    for (int x = 0; x < count; ++x)
        out[x] = pixelFromBgr(wire + 4 * x);
}

} // namespace rfb
