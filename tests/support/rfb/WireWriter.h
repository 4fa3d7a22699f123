#pragma once
// Builds what an RFB server would send for our pixel format (32 bpp, depth 24, little-endian), for
// decoder tests and benchmarks: big-endian integers, pixels in their 4- and 3-byte forms, zlib
// streams that persist across rectangles as a server's do, and JPEG images.
#include "rfb/PixelBuffer.h"

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <span>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace rfbtest {

struct WireWriter {
    std::vector<uint8_t> bytes;

    WireWriter& u8(unsigned v)
    {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    WireWriter& u16(unsigned v) { return u8(v >> 8).u8(v); }
    WireWriter& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    // A full pixel: blue, green, red, unused.
    WireWriter& pixel(uint32_t rgb) { return u8(rgb).u8(rgb >> 8).u8(rgb >> 16).u8(0); }
    // ZRLE's CPIXEL: the pixel without its unused byte.
    WireWriter& cpixel(uint32_t rgb) { return u8(rgb).u8(rgb >> 8).u8(rgb >> 16); }
    // Tight's TPIXEL: red first.
    WireWriter& tpixel(uint32_t rgb) { return u8(rgb >> 16).u8(rgb >> 8).u8(rgb); }
    WireWriter& append(std::span<const uint8_t> b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Tight's compact length: 7 bits a byte, least significant first, up to 3 bytes.
    WireWriter& compactLength(uint32_t n)
    {
        if (n < 0x80)
            return u8(n);
        if (n < 0x4000)
            return u8(n | 0x80).u8(n >> 7);
        return u8(n | 0x80).u8(n >> 7 | 0x80).u8(n >> 14);
    }
};

// One deflate stream for the life of a connection; each block ends with a sync flush, as servers do.
class Deflater {
public:
    explicit Deflater(int level = 6)
    {
        if (deflateInit(&m_zlib, level) != Z_OK)
            throw std::runtime_error("deflateInit");
    }
    ~Deflater() { deflateEnd(&m_zlib); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void reset() { deflateReset(&m_zlib); }

    std::vector<uint8_t> compress(std::span<const uint8_t> data)
    {
        std::vector<uint8_t> out(deflateBound(&m_zlib, uLong(data.size())) + 64);
        m_zlib.next_in = const_cast<Bytef*>(data.data());
        m_zlib.avail_in = uInt(data.size());
        m_zlib.next_out = out.data();
        m_zlib.avail_out = uInt(out.size());
        const int result = deflate(&m_zlib, Z_SYNC_FLUSH); // Z_BUF_ERROR: nothing new to flush
        if ((result != Z_OK && result != Z_BUF_ERROR) || m_zlib.avail_in != 0)
            throw std::runtime_error("deflate");
        out.resize(size_t(m_zlib.next_out - out.data()));
        return out;
    }

private:
    z_stream m_zlib {};
};

// The rectangle of `src` as a baseline JPEG (progressive when asked).
inline std::vector<uint8_t> encodeJpeg(
    const rfb::PixelBuffer& src, const rfb::Rect& r, int quality, bool progressive = false)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(r.w);
    cinfo.image_height = JDIMENSION(r.h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(src.row(r.y + int(cinfo.next_scanline)) + r.x));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> jpeg(out, out + size);
    std::free(out);
    return jpeg;
}

} // namespace rfbtest
