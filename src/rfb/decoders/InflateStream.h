#pragma once
// One zlib stream that lives as long as the connection: each rectangle hands it the next compressed
// block, takes exactly the bytes it needs, and finishes the block. The dictionary carries over from
// block to block unless the server asks for a reset (Tight).
#include "rfb/decoders/ByteSource.h"

#include <vector>
#include <zlib.h>

namespace rfb {

class InflateStream final : public ByteSource {
public:
    InflateStream();
    ~InflateStream() override;
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Forgets the dictionary: the next block starts a new zlib stream.
    void reset();

    // The compressed bytes of one rectangle (at most limits::maxCompressedBlock); they must stay valid
    // until finishBlock().
    void beginBlock(std::span<const uint8_t> compressed);

    // The next `n` decompressed bytes; throws ProtocolError for corrupt data or when the block ends
    // before `n` bytes have come out.
    const uint8_t* take(size_t n) override
    {
        if (m_end - m_pos < n)
            refill(n);
        const uint8_t* p = m_window.data() + m_pos;
        m_pos += n;
        return p;
    }

    // Throws ProtocolError when the block holds more data than was taken: the stream would be out of
    // step with the server's from here on.
    void finishBlock();

private:
    void refill(size_t n);
    // Inflates into [out, out + capacity); returns how many bytes came out.
    size_t inflateInto(uint8_t* out, size_t capacity);

    z_stream m_zlib {};
    bool m_ended = false;
    std::vector<uint8_t> m_window;
    size_t m_pos = 0;
    size_t m_end = 0;
};

} // namespace rfb
