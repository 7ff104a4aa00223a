/*
 * Measures intervals as differences of steady-clock readings in nanoseconds, so changes to the
 * system time do not disturb them. Start records a reading, and the elapsed time is taken against
 * the present while running or against the stored stop count otherwise.
 */
#include "Common/Pellit/System/PreciseCPUWatch.h"

#include <chrono>

namespace Pellit::System {

int64_t CPreciseCPUWatch::ReadCounter() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t CPreciseCPUWatch::CounterFrequency() noexcept { return 1000000000; }

CPreciseCPUWatch::CPreciseCPUWatch() noexcept : frequency(CounterFrequency())
{
    const int64_t first = ReadCounter();
    const int64_t second = ReadCounter();
    readCost = second - first;
    // With start at 0 this gives readCost - readCost - 0, so a watch that was never started reads
    // 0.
    stop = readCost;
}

void CPreciseCPUWatch::Start() noexcept
{
    running = true;
    start = ReadCounter();
}

void CPreciseCPUWatch::StopAtZero() noexcept
{
    stop = ReadCounter();
    running = false;
    start = stop;
    // Offsets the read cost that GetElapsedTicks subtracts; with stop equal to start the raw
    // difference would be negative.
    stop = start + readCost;
}

int64_t CPreciseCPUWatch::GetElapsedTicks() const noexcept
{
    const int64_t now = running ? ReadCounter() : stop;
    const int64_t elapsed = now - readCost - start;
    // A single read can be faster than the measured cost: 30 ticks against a cost of 40 would give
    // -10.
    return elapsed < 0 ? 0 : elapsed;
}

double CPreciseCPUWatch::GetElapsedMilliseconds() const noexcept
{
    return TicksToMilliseconds(GetElapsedTicks(), frequency);
}

double CPreciseCPUWatch::TicksToMilliseconds(int64_t ticks, int64_t frequency) noexcept
{
    if (frequency <= 0)
        return 0.0;
    // In double: ticks x 1000 in 64 bits would overflow after about 106 days of nanosecond ticks.
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

} // namespace Pellit::System
