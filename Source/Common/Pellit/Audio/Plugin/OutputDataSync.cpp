#include "Common/Pellit/Audio/Plugin/OutputDataSync.h"

#include <cstdint>
#include <limits>

namespace Pellit::Audio::DSP {

void COutputDataSync::SetRefreshRate(double updatesPerSecond) noexcept
{
    refreshRate = updatesPerSecond;
    UpdateSyncPeriod();
}

void COutputDataSync::SetSampleRate(double samplesPerSecond) noexcept
{
    sampleRate = samplesPerSecond;
    UpdateSyncPeriod();
    elapsed = period;
}

void COutputDataSync::AdvanceSyncCounter(int32_t frames) noexcept
{
    // Saturates: a stalled editor must not wrap the count into "not due" again.
    const int64_t sum = static_cast<int64_t>(elapsed) + frames;
    elapsed =
        sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(sum);
}

void COutputDataSync::UpdateSyncPeriod() noexcept
{
    if (refreshRate == 0.0) {
        period = 0;
        return;
    }
    const double samples = sampleRate / refreshRate;
    // Truncated; a quotient that no period can hold (negative, NaN, huge) is clamped.
    if (!(samples > 0.0))
        period = 0;
    else if (samples >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        period = std::numeric_limits<int32_t>::max();
    else
        period = static_cast<int32_t>(samples);
}

} // namespace Pellit::Audio::DSP
