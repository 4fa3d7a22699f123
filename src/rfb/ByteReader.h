#pragma once
// Big-endian reads over the bytes received so far. Reading past the end throws NeedMoreData, so a
// parser can take a checkpoint (position()), try to read a whole unit, and rewind (seek) when the unit
// has not fully arrived yet.
#include <cstddef>
#include <cstdint>
#include <span>

namespace rfb {

struct NeedMoreData { };

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) { }

    size_t position() const { return m_pos; }
    void seek(size_t position) { m_pos = position; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool has(size_t n) const { return remaining() >= n; }

    uint8_t u8()
    {
        need(1);
        return m_bytes[m_pos++];
    }
    uint16_t u16()
    {
        need(2);
        const uint16_t v = uint16_t(m_bytes[m_pos] << 8 | m_bytes[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    uint32_t u32()
    {
        need(4);
        const uint32_t v = uint32_t(m_bytes[m_pos]) << 24 | uint32_t(m_bytes[m_pos + 1]) << 16
            | uint32_t(m_bytes[m_pos + 2]) << 8 | uint32_t(m_bytes[m_pos + 3]);
        m_pos += 4;
        return v;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    std::span<const uint8_t> bytes(size_t n)
    {
        need(n);
        auto s = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return s;
    }
    void skip(size_t n)
    {
        need(n);
        m_pos += n;
    }

private:
    void need(size_t n) const
    {
        if (remaining() < n)
            throw NeedMoreData {};
    }

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

} // namespace rfb
