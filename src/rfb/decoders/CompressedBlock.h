#pragma once
// "Take the rectangle's bytes" for Zlib and ZRLE: a U32 length and that many bytes of zlib data.
#include "rfb/ByteReader.h"

#include <optional>
#include <span>

namespace rfb {

// The whole block once it has arrived, else nullopt with the reader left where it was. Throws
// ProtocolError when the length is more than data inflating to at most `inflatedBound` bytes needs.
std::optional<std::span<const uint8_t>> takeCompressedBlock(ByteReader& in, uint64_t inflatedBound);

} // namespace rfb
