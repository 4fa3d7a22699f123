#pragma once
// Upper bounds on what a server may make a decoder buffer or compute, checked before anything is
// allocated or inflated. Sizes are 64-bit so that no product of wire values can overflow.
#include <algorithm>
#include <cstdint>

namespace rfb::limits {

// The most compressed data one rectangle may carry (Zlib and ZRLE send a U32 length).
inline constexpr uint64_t maxCompressedBlock = uint64_t(64) << 20;

// A compressed block may exceed the data it inflates to only by zlib's framing: stored blocks and
// flush markers. Anything longer cannot come from an honest encoder.
inline constexpr uint64_t compressedLimit(uint64_t inflatedBound)
{
    return std::min(maxCompressedBlock, inflatedBound + inflatedBound / 16 + 1024);
}

// Progressive JPEG lets each scan cost a pass over the whole image; an honest encoder uses a dozen.
inline constexpr int maxJpegScans = 500;

} // namespace rfb::limits
