#pragma once
// Counts heap allocations made through the global operator new on the calling thread, so that a test
// can prove that a code path allocates nothing:
//
//     ZMTest::CAllocationCounter counter;   // starts counting on this thread
//     filter.Process(context);
//     EXPECT_EQ(counter.GetCount(), 0);
//
// The hook replaces every form of the global operator new and delete for the whole test binary that
// links it; allocations made by other threads are never counted.

#include <cstdint>

namespace ZMTest {

class CAllocationCounter
{
public:
    // Starts counting on the calling thread; counters nest.
    CAllocationCounter() noexcept;
    ~CAllocationCounter();
    CAllocationCounter(const CAllocationCounter&) = delete;
    CAllocationCounter& operator=(const CAllocationCounter&) = delete;

    // Allocations (operator new of any form) on this thread since construction or the last Reset.
    int64_t GetCount() const noexcept;
    // Bytes asked for by those allocations.
    int64_t GetBytes() const noexcept;
    void Reset() noexcept;

    // Totals of the calling thread since it started, whether or not a counter was active.
    static int64_t ThreadAllocations() noexcept;
    static int64_t ThreadBytes() noexcept;

private:
    int64_t startCount;
    int64_t startBytes;
};

} // namespace ZMTest
