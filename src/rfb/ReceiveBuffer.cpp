/*
 * Holds unread bytes between m_begin and m_end, moving or reallocating them only when the tail is
 * too short.
 */
#include "rfb/ReceiveBuffer.h"

#include <algorithm>
#include <cstring>

namespace rfb {

std::span<uint8_t> ReceiveBuffer::room(size_t n)
{
    const size_t held = m_end - m_begin;
    if (m_capacity - m_end < n) {
        // With capacity 100 and bytes 60 to 90 held, asking for 20 moves them to the front; asking
        // for 80 reallocates.
        if (m_capacity - held >= n) {
            std::memmove(m_data.get(), m_data.get() + m_begin, held);
        } else {
            const size_t capacity = std::max({held + n, 2 * m_capacity, m_initialCapacity});
            auto data = std::make_unique_for_overwrite<uint8_t[]>(capacity);
            if (held > 0)
                std::memcpy(data.get(), m_data.get() + m_begin, held);
            m_data = std::move(data);
            m_capacity = capacity;
        }
        m_begin = 0;
        m_end = held;
    }
    return {m_data.get() + m_end, m_capacity - m_end};
}

void ReceiveBuffer::consume(size_t n)
{
    m_begin += n;
    if (m_begin == m_end)
        m_begin = m_end = 0;
}

} // namespace rfb
