#include "rfb/decoders/JpegDecompressor.h"

#include "rfb/Decoder.h"
#include "rfb/decoders/DecoderLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>

namespace rfb {

namespace {

// libjpeg reports errors by calling back; we leave its frames with longjmp (exceptions must not
// cross C code) and turn the message into a ProtocolError on our side of the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failWith(j_common_ptr cinfo, const char* message)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", message);
    std::longjmp(err->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    failWith(cinfo, message);
}

// Level -1 is a warning about corrupt data (for instance data that ends early, which libjpeg would
// otherwise paint grey): for us the rectangle is broken.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        onError(cinfo);
}

void onProgress(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > limits::maxJpegScans)
        failWith(cinfo, "too many progressive scans");
}

} // namespace

struct JpegDecompressor::State {
    jpeg_decompress_struct cinfo {};
    ErrorManager err {};
    jpeg_progress_mgr progress {};
};

JpegDecompressor::JpegDecompressor()
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.cinfo.err = jpeg_std_error(&s.err.base);
    s.err.base.error_exit = onError;
    s.err.base.emit_message = onMessage;
    s.progress.progress_monitor = onProgress;
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.progress = &s.progress;
}

JpegDecompressor::~JpegDecompressor()
{
    jpeg_destroy_decompress(&m_state->cinfo);
}

void JpegDecompressor::decode(std::span<const uint8_t> jpeg, PixelBuffer& fb, const Rect& r)
{
    jpeg_decompress_struct& cinfo = m_state->cinfo;
    if (setjmp(m_state->err.jump)) {
        jpeg_abort_decompress(&cinfo);
        throw ProtocolError(
            std::string("a corrupt JPEG image (") + m_state->err.message + ")");
    }
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width != JDIMENSION(r.w) || cinfo.image_height != JDIMENSION(r.h)) {
        jpeg_abort_decompress(&cinfo);
        throw ProtocolError("a JPEG image whose size differs from its rectangle");
    }
    // Blue, green, red, 0xFF: exactly the framebuffer's little-endian 0xFFRRGGBB.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const int count = std::min<int>(16, int(cinfo.output_height - cinfo.output_scanline));
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(fb.row(r.y + int(cinfo.output_scanline) + i) + r.x);
        jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(&cinfo);
}

} // namespace rfb
