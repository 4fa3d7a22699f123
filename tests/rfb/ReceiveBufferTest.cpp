// The bytes not yet digested survive every way the buffer makes room for the next read.
#include "rfb/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Puts `count` bytes counting on from `first` into the buffer, as a read would.
void receive(rfb::ReceiveBuffer& buffer, size_t least, size_t count, uint8_t first)
{
    const std::span<uint8_t> room = buffer.room(least);
    ASSERT_GE(room.size(), least);
    ASSERT_GE(room.size(), count);
    std::iota(room.begin(), room.begin() + ptrdiff_t(count), first);
    buffer.filled(count);
}

std::vector<uint8_t> counting(uint8_t first, size_t count)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<uint8_t> held(const rfb::ReceiveBuffer& buffer)
{
    return {buffer.bytes().begin(), buffer.bytes().end()};
}

} // namespace

TEST(ReceiveBufferTest, HeldBytesSurviveMovingToTheFrontAndGrowing)
{
    const struct {
        const char* name;
        size_t consumed; // of the first 8 bytes received into a 16-byte buffer
        size_t least;    // room asked for next
    } cases[] = {
        {"room left as it is", 2, 8},
        {"held bytes moved to the front", 6, 12},
        {"storage grown", 2, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rfb::ReceiveBuffer buffer(16);
        receive(buffer, 8, 8, 0);
        buffer.consume(c.consumed);
        receive(buffer, c.least, c.least, 8);
        std::vector<uint8_t> expected = counting(uint8_t(c.consumed), 8 - c.consumed);
        const std::vector<uint8_t> more = counting(8, c.least);
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(held(buffer), expected);
    }
}

TEST(ReceiveBufferTest, DigestingEverythingEmptiesItAndFreesAllRoom)
{
    rfb::ReceiveBuffer buffer(16);
    receive(buffer, 4, 10, 0);
    buffer.consume(4);
    EXPECT_FALSE(buffer.empty());
    buffer.consume(6);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.room(1).size(), 16u);
}
