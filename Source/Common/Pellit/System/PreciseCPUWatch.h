#pragma once

#include <cstdint>

namespace Pellit::System {

// A stopwatch counted in ticks of the monotonic clock. The cost of one clock read, measured at
// construction, is subtracted from every elapsed time so that short intervals are not biased upward.
class CPreciseCPUWatch
{
public:
    CPreciseCPUWatch() noexcept;
    CPreciseCPUWatch(const CPreciseCPUWatch&) = default;
    CPreciseCPUWatch& operator=(const CPreciseCPUWatch&) = default;
    virtual ~CPreciseCPUWatch() = default;

    void Start() noexcept;
    // Stops the watch so that it reads 0 until it is started again.
    void StopAtZero() noexcept;
    // (now, or the stop count when not running) - start - read cost; never negative.
    int64_t GetElapsedTicks() const noexcept;
    double GetElapsedMilliseconds() const noexcept;

    bool IsRunning() const noexcept { return running; }
    int64_t GetFrequency() const noexcept { return frequency; }
    int64_t GetReadCost() const noexcept { return readCost; }

    // Ticks to milliseconds: the product in 64-bit integers, the division in double.
    static double TicksToMilliseconds(int64_t ticks, int64_t frequency) noexcept;
    static int64_t ReadCounter() noexcept;
    static int64_t CounterFrequency() noexcept;

private:
    int64_t start = 0;
    int64_t stop = 0;
    bool running = false;
    int64_t frequency;
    int32_t counterAvailable = 1;
    int64_t readCost;
};

} // namespace Pellit::System
