/*
 * Maps an encoding number to a newly allocated decoder that the caller owns; a number without a
 * case gives a null pointer, not an exception.
 */
#include "rfb/Decoder.h"
#include "rfb/decoders/CopyRectDecoder.h"
#include "rfb/decoders/HextileDecoder.h"
#include "rfb/decoders/RawDecoder.h"
#include "rfb/decoders/RreDecoder.h"
#include "rfb/decoders/TightDecoder.h"
#include "rfb/decoders/ZlibDecoder.h"
#include "rfb/decoders/ZrleDecoder.h"

namespace rfb {

std::unique_ptr<Decoder> makeDecoder(int32_t encoding)
{
    // A new ZlibDecoder, TightDecoder or ZrleDecoder brings its own zlib streams, so a caller must
    // keep the object to carry compression history from one rectangle to the next.
    switch (encoding) {
    case encoding::raw:
        return std::make_unique<RawDecoder>();
    case encoding::copyRect:
        return std::make_unique<CopyRectDecoder>();
    case encoding::rre:
        return std::make_unique<RreDecoder>();
    case encoding::hextile:
        return std::make_unique<HextileDecoder>();
    case encoding::zlib:
        return std::make_unique<ZlibDecoder>();
    case encoding::tight:
        return std::make_unique<TightDecoder>();
    case encoding::zrle:
        return std::make_unique<ZrleDecoder>();
    default:
        return nullptr;
    }
}

} // namespace rfb
