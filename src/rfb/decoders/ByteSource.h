#pragma once
// Where a decoder takes the decompressed bytes of a rectangle from: a zlib stream, or the few bytes
// that Tight sends uncompressed.
#include <cstddef>
#include <cstdint>
#include <span>

namespace rfb {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next `n` bytes, valid until the next call; throws ProtocolError when the data ends first.
    virtual const uint8_t* take(size_t n) = 0;
};

// Bytes already in memory, all of which must be used.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    { }
    const uint8_t* take(size_t n) override;
    void finish() const; // throws ProtocolError when bytes are left over

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

} // namespace rfb
