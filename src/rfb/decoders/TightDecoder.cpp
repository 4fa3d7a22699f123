/*
 * Decodes a rectangle in one attempt: decode notes the reader's position, and decodeRect branches
 * on the control byte to a fill, a JPEG image or decodeBasic. If the input runs short,
 * NeedMoreData unwinds to decode, which rewinds so that the next call parses everything again.
 * Stream resets and drawing therefore come after the last read from the reader. The four zlib
 * streams outlive the rectangle, and their history is lost only when a control byte resets them.
 */
#include "rfb/decoders/TightDecoder.h"

#include "rfb/decoders/DecoderLimits.h"
#include "rfb/decoders/WirePixels.h"

namespace rfb {

namespace {

constexpr uint8_t fillCompression = 0x8;
constexpr uint8_t jpegCompression = 0x9;
constexpr uint8_t explicitFilterBit = 0x4;
constexpr size_t minToCompress = 12; // shorter data is sent as it is

// 1 to 3 bytes, 7 bits each, least significant first; the third byte gives all 8 of its bits.
uint32_t readCompactLength(ByteReader& in)
{
    // The top bit of the first two bytes says that another follows: 0x85 0x03 gives 5 + (3 << 7) =
    // 389.
    uint32_t length = 0;
    for (int shift = 0; shift < 21; shift += 7) {
        const uint8_t b = in.u8();
        if (shift == 14)
            return length | uint32_t(b) << 14;
        length |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return length;
    }
    return length;
}

} // namespace

bool TightDecoder::decode(ByteReader& in, PixelBuffer& fb)
{
    const size_t start = in.position();
    try {
        decodeRect(in, fb);
        return true;
    } catch (const NeedMoreData&) {
        in.seek(start);
        return false;
    }
}

void TightDecoder::resetStreams(uint8_t control)
{
    // Bit i of the control byte belongs to stream i, so 0x05 resets streams 0 and 2.
    for (int i = 0; i < 4; ++i) {
        if (control & (1 << i))
            m_streams[i].reset();
    }
}

void TightDecoder::decodeRect(ByteReader& in, PixelBuffer& fb)
{
    const uint8_t control = in.u8();
    const uint8_t type = control >> 4;
    if (type == fillCompression) {
        const uint32_t pixel = pixelFromRgb(in.bytes(3).data());
        resetStreams(control);
        fb.fill(m_rect, pixel);
    } else if (type == jpegCompression) {
        const auto jpeg = in.bytes(readCompactLength(in));
        resetStreams(control);
        m_jpeg.decode(jpeg, fb, m_rect);
    } else if (type < fillCompression) {
        decodeBasic(in, fb, control);
    } else {
        throw ProtocolError("a Tight rectangle of an unknown compression type");
    }
}

void TightDecoder::decodeBasic(ByteReader& in, PixelBuffer& fb, uint8_t control)
{
    const uint8_t type = control >> 4;
    // Without the explicit bit no filter byte is on the wire, and reading one would shift
    // everything after it.
    const uint8_t filterId = (type & explicitFilterBit) ? in.u8() : uint8_t(TightFilter::copy);
    if (filterId > uint8_t(TightFilter::gradient))
        throw ProtocolError("a Tight rectangle with an unknown filter");
    const auto filter = TightFilter(filterId);
    if (filter == TightFilter::palette) {
        // The byte holds the count less one, so 255 means 256 colours. An attempt that later runs
        // short leaves m_palette changed, which does no harm because the retry reads it again.
        m_palette.size = in.u8() + 1;
        const uint8_t* colours = in.bytes(size_t(m_palette.size) * 3).data();
        for (int i = 0; i < m_palette.size; ++i)
            m_palette.colours[i] = pixelFromRgb(colours + 3 * i);
    }

    const uint64_t dataSize = tightDataSize(filter, m_palette, m_rect.w, m_rect.h);
    std::span<const uint8_t> data;
    // A 3×1 copy rectangle needs 9 bytes and comes plain; a 2×2 one needs 12 and comes compressed,
    // with a length in front.
    const bool compressed = dataSize >= minToCompress;
    if (compressed) {
        const uint32_t length = readCompactLength(in);
        // Checked before the data is requested, so an excessive length fails at once instead of
        // waiting for bytes to arrive.
        if (length > limits::compressedLimit(dataSize))
            throw ProtocolError("more compressed data than a rectangle can hold");
        data = in.bytes(length);
    } else {
        data = in.bytes(dataSize);
    }

    // The whole rectangle is here: from now on nothing can throw NeedMoreData.
    resetStreams(control);
    // The low two bits of type pick the stream: control 0x60 gives type 6, which means a filter
    // byte was read and stream 2 is used.
    InflateStream& stream = m_streams[type & 3];
    SpanSource plain(data);
    ByteSource& source = compressed ? static_cast<ByteSource&>(stream) : plain;
    if (compressed)
        stream.beginBlock(data);
    switch (filter) {
    case TightFilter::copy:
        decodeTightCopy(source, fb, m_rect);
        break;
    case TightFilter::palette:
        decodeTightPalette(source, m_palette, fb, m_rect);
        break;
    case TightFilter::gradient:
        decodeTightGradient(source, fb, m_rect, m_gradientRows);
        break;
    }
    if (compressed)
        stream.finishBlock();
    else
        plain.finish();
}

} // namespace rfb
