/*
 * Drives the ring buffer through its public size, mask, position and data fields. Sizes round up
 * to a power of two and mask is size - 1, so an index wraps with a bitwise and. The tests then
 * check when resizing keeps the samples and that copies hold samples of their own.
 */
#include "Common/Pellit/Core/Array.h"
#include "Common/Pellit/Containers/CircularBuffer.h"

#include <gtest/gtest.h>

using namespace Pellit::Core;

namespace {

TEST(CircularBuffer, SizesArePowersOfTwo)
{
    const struct
    {
        int32_t n;
        int32_t size;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {5, 8}, {7, 8}, {9, 16}, {1000, 1024}, {1024, 1024}};
    for (const auto& c : cases) {
        TCircularBuffer<float> b(c.n);
        EXPECT_EQ(b.size, c.size) << c.n;
        EXPECT_EQ(b.mask, c.size - 1) << c.n;
        EXPECT_EQ(b.GetCount(), c.size);
    }
}

TEST(CircularBuffer, SameRoundedSizeKeepsSamples)
{
    TCircularBuffer<float> b(8);
    for (int i = 0; i < 8; ++i)
        b.data[i] = static_cast<float>(i);
    b.position = 13;
    float* const array = b.data;
    // 5 rounds up to 8, the size already in use, so the same array must stay.
    b.SetCount(5);
    EXPECT_EQ(b.data, array);
    EXPECT_EQ(b.data[7], 7.0f);
    // 9 rounds up to 16 with mask 15, so position 13 needs no wrapping: 13 & 15 = 13.
    b.SetCount(9);
    EXPECT_EQ(b.size, 16);
    EXPECT_EQ(b.position, 13);
    EXPECT_EQ(&b.At(b.position), &b.data[13]);
}

TEST(CircularBuffer, DelayLineUse)
{
    // A delay of d samples reads (position - d + 1) & mask before advancing and writing.
    TCircularBuffer<float> b(4);
    for (int i = 0; i < b.size; ++i)
        b.data[i] = 0.0f;
    const int d = 3;
    float out[8];
    for (int i = 0; i < 8; ++i) {
        // The index may be negative: at position 0 it is -2, which mask 3 wraps to 2.
        out[i] = b.At(b.position - d + 1);
        b.position = (b.position + 1) & b.mask;
        b.data[b.position] = static_cast<float>(i + 1);
    }
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 1.0f);
    EXPECT_EQ(out[7], 5.0f);
}

TEST(CircularBuffer, CopyOwnsItsSamples)
{
    TCircularBuffer<float> b(4);
    for (int i = 0; i < 4; ++i)
        b.data[i] = static_cast<float>(i);
    b.position = 2;
    TCircularBuffer<float> c(b);
    EXPECT_NE(c.data, b.data);
    EXPECT_EQ(c.size, 4);
    EXPECT_EQ(c.position, 2);
    EXPECT_EQ(c.data[3], 3.0f);
}

TEST(CircularBuffer, ArrayOfBuffersCopiesOnGrowth)
{
    Array<TCircularBuffer<float>> buffers;
    buffers.SetCount(2);
    EXPECT_EQ(buffers[0].size, 1);
    buffers[1].SetCount(4);
    buffers[1].data[3] = 42.0f;
    // Growing past two elements must carry over element 1 with its size and samples.
    buffers.SetCount(3);
    EXPECT_EQ(buffers.GetCapacity(), 3);
    EXPECT_EQ(buffers[1].size, 4);
    EXPECT_EQ(buffers[1].data[3], 42.0f);
    EXPECT_EQ(buffers[2].size, 1);
    buffers.SetCount(1);
    EXPECT_EQ(buffers.GetCount(), 1);
    EXPECT_EQ(buffers.GetCapacity(), 3);
}

} // namespace
