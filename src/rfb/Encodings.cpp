// The encodings a connection asks for unless told otherwise.
#include "rfb/Connection.h"
#include "rfb/Decoder.h"
#include "rfb/ExtendedClipboard.h"

namespace rfb {

std::vector<int32_t> defaultFrameEncodings()
{
    return {
        encoding::tight,
        encoding::zrle,
        encoding::hextile,
        encoding::zlib,
        encoding::copyRect,
        encoding::raw,
        encoding::jpegQualityLevel0 + 8,  // good JPEG quality where Tight uses it
        encoding::compressLevel0 + 2,     // light zlib effort: cheap for the server, fast to inflate
        encoding::desktopSize,
        encoding::extendedDesktopSize,
        encoding::lastRect,
        encoding::cursor,
        encoding::fence,             // the server may check where we are in its stream
        encoding::continuousUpdates, // updates without a request each, where the server offers them
        clipboard::pseudoEncoding, // UTF-8 clipboard text where the server offers it
    };
}

} // namespace rfb
