/*
 * Decodes the cursor and screen-layout bodies and checks the sizes they announce. Both readers
 * take the whole body from `in` before they build a result, so one that has only partly arrived
 * produces nothing.
 */
#include "rfb/PseudoEncodings.h"

#include "rfb/Decoder.h"
#include "rfb/Limits.h"

#include <algorithm>
#include <string>

namespace rfb {

void checkFramebufferSize(int width, int height)
{
    // Both tests matter: 16384×4096 is exactly the pixel limit and passes, while 16384×4097 fails
    // although each side is allowed.
    if (width > limits::maxFramebufferSide || height > limits::maxFramebufferSide
        || int64_t(width) * height > limits::maxFramebufferPixels)
        throw ProtocolError("a framebuffer of " + std::to_string(width) + "×" + std::to_string(height)
                            + " pixels is larger than supported");
}

Cursor readCursor(ByteReader& in, const Rect& rect)
{
    if (rect.w > limits::maxCursorSide || rect.h > limits::maxCursorSide)
        throw ProtocolError("a cursor of " + std::to_string(rect.w) + "×" + std::to_string(rect.h)
                            + " pixels is larger than " + std::to_string(limits::maxCursorSide) + " per side");
    const size_t pixelCount = size_t(rect.w) * size_t(rect.h);
    // Mask rows are padded to whole bytes: a width of 17 takes 3.
    const size_t maskRow = (size_t(rect.w) + 7) / 8;
    const auto pixels = in.bytes(pixelCount * 4);
    const auto mask = in.bytes(maskRow * size_t(rect.h));

    Cursor cursor;
    cursor.width = rect.w;
    cursor.height = rect.h;
    // A hotspot outside the cursor moves to its nearest edge. Zero sizes are handled apart because
    // clamp() must not get an upper bound of -1.
    cursor.hotX = rect.w == 0 ? 0 : std::clamp(rect.x, 0, rect.w - 1);
    cursor.hotY = rect.h == 0 ? 0 : std::clamp(rect.y, 0, rect.h - 1);
    cursor.pixels.resize(pixelCount);
    for (int y = 0; y < rect.h; ++y) {
        for (int x = 0; x < rect.w; ++x) {
            const size_t i = size_t(y) * size_t(rect.w) + size_t(x);
            const uint8_t* p = pixels.data() + i * 4; // little-endian 0x00RRGGBB
            // The leftmost pixel is the highest bit: x = 10 tests 0x20 in the row's second byte.
            const bool opaque = mask[size_t(y) * maskRow + size_t(x) / 8] & (0x80 >> (x % 8));
            const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            cursor.pixels[i] = opaque ? 0xFF000000u | rgb : 0;
        }
    }
    return cursor;
}

std::optional<ScreenLayout> readExtendedDesktopSize(ByteReader& in, const Rect& rect)
{
    const int count = in.u8();
    in.skip(3);
    const auto body = in.bytes(size_t(count) * 16);
    // Checked only after the body is consumed, so that the reader stands at the next rectangle
    // even for an error reply.
    if (rect.y != 0)
        return std::nullopt;
    checkFramebufferSize(rect.w, rect.h);

    ScreenLayout layout { rect.w, rect.h, {} };
    ByteReader screens(body);
    for (int i = 0; i < count; ++i) {
        const uint32_t id = screens.u32();
        const int x = screens.u16(), y = screens.u16(), w = screens.u16(), h = screens.u16();
        screens.skip(4); // flags
        // In a framebuffer 1920 wide, a screen at x = 1900 with width 100 keeps 20 pixels; one at
        // x = 2000 is dropped.
        const int right = std::min(x + w, rect.w), bottom = std::min(y + h, rect.h);
        if (right <= x || bottom <= y)
            continue;
        layout.screens.push_back({ id, double(x), double(y), double(right - x), double(bottom - y) });
    }
    return layout;
}

} // namespace rfb
