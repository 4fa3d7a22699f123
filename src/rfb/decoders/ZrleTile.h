#pragma once
// "Decode into pixels" for ZRLE: one tile (at most 64×64) from the inflated stream, in any of its
// subencodings (raw, solid, packed palette, plain RLE, palette RLE).
#include "rfb/decoders/InflateStream.h"

namespace rfb {

inline constexpr int zrleTileSize = 64;

// Writes the w×h tile's pixels to `out` (w*h of them, rows packed). Throws ProtocolError for an
// unknown subencoding, a palette index out of range or a run that goes past the tile.
void decodeZrleTile(InflateStream& in, uint32_t* out, int w, int h);

} // namespace rfb
