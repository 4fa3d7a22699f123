#pragma once
// The server's bytes that have arrived and are not digested yet. Room for the next read is added
// without being cleared, so a read touches only the bytes it fills and the memory resident is what the
// longest message needed; digested bytes are dropped from the front without moving the rest until
// room is short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace rfb {

class ReceiveBuffer {
public:
    // Storage comes with the first room(): this much, or more if that asks for more.
    explicit ReceiveBuffer(size_t initialCapacity)
        : m_initialCapacity(initialCapacity)
    { }

    // All the room after the held bytes for the next read to fill, at least `n` bytes; valid until the
    // next call.
    std::span<uint8_t> room(size_t n);
    // The read put `n` bytes into the room.
    void filled(size_t n) { m_end += n; }

    std::span<const uint8_t> bytes() const { return {m_data.get() + m_begin, m_end - m_begin}; }
    bool empty() const { return m_begin == m_end; }
    // The first `n` held bytes are digested.
    void consume(size_t n);

private:
    size_t m_initialCapacity;
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_capacity = 0;
    size_t m_begin = 0;
    size_t m_end = 0;
};

} // namespace rfb
