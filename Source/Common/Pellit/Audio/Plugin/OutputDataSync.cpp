/*
 * Turns the refresh rate and the sample rate into a period in samples and counts the frames since
 * the last hand-over against it, with both setters recomputing the period.
 */
#include "Common/Pellit/Audio/Plugin/OutputDataSync.h"

#include <cstdint>
#include <limits>

namespace Pellit::Audio::DSP {

void COutputDataSync::SetRefreshRate(double updatesPerSecond) noexcept
{
    refreshRate.store(updatesPerSecond, std::memory_order_relaxed);
    UpdateSyncPeriod();
}

void COutputDataSync::SetSampleRate(double samplesPerSecond) noexcept
{
    sampleRate.store(samplesPerSecond, std::memory_order_relaxed);
    UpdateSyncPeriod();
    // Must follow the period update, as it copies the new period to make the next check due.
    elapsed.store(GetPeriod(), std::memory_order_relaxed);
}

void COutputDataSync::AdvanceSyncCounter(int32_t frames) noexcept
{
    // Saturates: a stalled editor must not wrap the count into "not due" again.
    const int64_t sum = static_cast<int64_t>(GetElapsed()) + frames;
    elapsed.store(sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                            : static_cast<int32_t>(sum),
                  std::memory_order_relaxed);
}

void COutputDataSync::UpdateSyncPeriod() noexcept
{
    const double rate = refreshRate.load(std::memory_order_relaxed);
    // Avoids a division by zero; a count of 0 already reaches a period of 0, so there is no wait
    // between hand-overs.
    if (rate == 0.0) {
        period.store(0, std::memory_order_relaxed);
        return;
    }
    // 44100 samples per second at 64 updates per second give 689.06, cut to a period of 689.
    const double samples = sampleRate.load(std::memory_order_relaxed) / rate;
    // Truncated; a quotient that no period can hold (negative, NaN, huge) is clamped.
    int32_t p = 0;
    if (!(samples > 0.0))
        p = 0;
    else if (samples >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        p = std::numeric_limits<int32_t>::max();
    else
        p = static_cast<int32_t>(samples);
    period.store(p, std::memory_order_relaxed);
}

} // namespace Pellit::Audio::DSP
