#pragma once
// One decoder per rectangle encoding, living as long as the connection (ZRLE's and Tight's zlib streams
// span the whole connection). The core hands it rectangles already checked against the framebuffer.
#include "rfb/ByteReader.h"
#include "rfb/PixelBuffer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace rfb {

// Bad data from the server: ends the connection with this message.
struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace encoding {
inline constexpr int32_t raw = 0;
inline constexpr int32_t copyRect = 1;
inline constexpr int32_t rre = 2;
inline constexpr int32_t hextile = 5;
inline constexpr int32_t zlib = 6;
inline constexpr int32_t tight = 7;
inline constexpr int32_t zrle = 16;
inline constexpr int32_t cursor = -239;
inline constexpr int32_t desktopSize = -223;
inline constexpr int32_t lastRect = -224;
inline constexpr int32_t extendedDesktopSize = -308;
inline constexpr int32_t fence = -312;
inline constexpr int32_t continuousUpdates = -313;
inline constexpr int32_t jpegQualityLevel0 = -32; // -32 .. -23
inline constexpr int32_t compressLevel0 = -256;   // -256 .. -247
} // namespace encoding

class Decoder {
public:
    virtual ~Decoder() = default;

    // Starts a rectangle that lies inside the framebuffer and, unless the decoder drawsFromFramebuffer(),
    // inside what the PixelBuffer given to decode() keeps.
    virtual void begin(const Rect& rect) = 0;
    // A decoder that reads the framebuffer's own pixels is given the framebuffer itself, whatever part of
    // it the rectangle lies in, and keeps to what it keeps.
    virtual bool drawsFromFramebuffer() const { return false; }

    // Consumes as many whole units of the rectangle's data as `in` holds (a row, a tile, a compressed
    // block whose length has fully arrived), drawing them into `fb`, and returns true once the rectangle
    // is complete. A unit that has not fully arrived is left unread (the reader is rewound to its
    // start) and false is returned; the decoder keeps its progress for the next call. Throws
    // ProtocolError for data that cannot be valid. A complete rectangle has had every pixel drawn; a
    // decoder that reads pixels of `fb` settles them first (PixelBuffer::settle).
    virtual bool decode(ByteReader& in, PixelBuffer& fb) = 0;
};

// A decoder for one of raw, copyRect, rre, hextile, zlib, tight, zrle; nullptr for anything else.
std::unique_ptr<Decoder> makeDecoder(int32_t encoding);

} // namespace rfb
