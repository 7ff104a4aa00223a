/*
 * Runs the refresh timer of a recorder over time, bounds its history size and stamps its samples
 * in seconds. SetRefreshTime stores the period, swaps the timer command, then restarts the
 * history, because the sample count is the duration divided by the period. No timer exists until
 * SetRefreshTime is called.
 */
#include "Common/Pellit/DataModel/Objects/CaptureObjectOverTime.h"

#include "Common/Pellit/DataModel/Objects/TimerPeriod.h"

#include <cmath>

namespace Pellit::DataModel::Objects {

CCaptureObjectOverTime::CCaptureObjectOverTime(System::ITimerProvider* timerProvider, IStopwatch* clock,
                                               uint32_t maxSamples)
    : timerProvider(timerProvider),
      stopwatch(clock),
      maxSamples(maxSamples)
{
    if (stopwatch == nullptr) {
        ownStopwatch = std::make_unique<CPreciseStopwatch>();
        stopwatch = ownStopwatch.get();
    }
}

CCaptureObjectOverTime::~CCaptureObjectOverTime() { StopTimer(); }

void CCaptureObjectOverTime::StopTimer()
{
    // A command is only ever created with a timer provider present, so this test guards the
    // provider pointer too.
    if (timerCommand != nullptr)
        timerProvider->RemoveTimer(timerCommand, true);
    timerCommand = nullptr;
}

void CCaptureObjectOverTime::SetRefreshTime(unsigned int milliseconds)
{
    // Both 0 and 1 store 1.0, which keeps the divisor in SampleCount above zero.
    refreshPeriod = milliseconds < 2 ? 1.0 : static_cast<double>(milliseconds);
    if (timerCommand != nullptr)
        timerProvider->RemoveTimer(timerCommand, true);
    timerCommand = nullptr;
    // A model made without timers still holds recorders; they never tick.
    if (timerProvider != nullptr) {
        timerCommand = new Core::TCommand<CCaptureObjectOverTime>(this, &CCaptureObjectOverTime::Tick);
        timerProvider->AddTimer(ToTimerPeriod(milliseconds), timerCommand);
    }
    // For example, 3 s at a period of 50 gives 3000 / 50 = 60 samples, unless maxSamples is lower.
    ResetHistory(SampleCount(std::trunc(durationSeconds * 1000.0)));
}

unsigned int CCaptureObjectOverTime::GetRefreshTime() const { return static_cast<unsigned int>(refreshPeriod); }

double CCaptureObjectOverTime::DurationSeconds(int32_t milliseconds) noexcept
{
    if (milliseconds < 0)
        milliseconds = 0;
    return static_cast<double>(static_cast<float>(milliseconds) * 0.001f);
}

uint32_t CCaptureObjectOverTime::SampleCount(double milliseconds) const noexcept
{
    const double count = std::trunc(milliseconds / refreshPeriod);
    // Written as a negation so that NaN also gives 0.
    if (!(count > 0.0))
        return 0;
    // Compared as doubles first, since converting a double beyond the uint32_t range is undefined.
    return count >= static_cast<double>(maxSamples) ? maxSamples : static_cast<uint32_t>(count);
}

double CCaptureObjectOverTime::Now() const
{
    const double ms = stopwatch->GetElapsedMilliseconds();
    return static_cast<double>(static_cast<float>(ms * 0.001));
}

} // namespace Pellit::DataModel::Objects
