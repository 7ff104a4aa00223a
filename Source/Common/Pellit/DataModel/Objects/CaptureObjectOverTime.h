#pragma once

#include <cstdint>
#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/Stopwatch.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::DataModel::Objects {

// The sampling clock of the recorders over time: a timer command at the refresh period, the paused
// state and the stopwatch that stamps the samples. The history sizes come from skin numbers, so they
// are bounded here: a negative duration records nothing, a huge one no more than the maximum count.
// Model thread: its timer runs there.
class CCaptureObjectOverTime : public virtual Core::IRefreshTime
{
public:
    CCaptureObjectOverTime(const CCaptureObjectOverTime&) = delete;
    CCaptureObjectOverTime& operator=(const CCaptureObjectOverTime&) = delete;

    // Replaces the timer command; a period below 2 ms counts as 1 ms for the history size.
    void SetRefreshTime(unsigned int milliseconds) override;
    unsigned int GetRefreshTime() const override;

    // The stopwatch runs on while paused, so the history interpolates across the gap.
    void SetPaused(bool paused) noexcept { running = !paused; }
    bool IsPaused() const noexcept { return !running; }

    // Run by the timer every refresh period.
    virtual void Tick() = 0;

protected:
    // The stopwatch (not owned) is for tests; without one the precise counter is used. Without a timer
    // provider the object never ticks.
    CCaptureObjectOverTime(System::ITimerProvider* timerProvider, IStopwatch* clock, uint32_t maxSamples);
    ~CCaptureObjectOverTime() override;

    // Starts an empty history of the given number of samples (before rounding to a power of two).
    virtual void ResetHistory(uint32_t samples) = 0;

    // ms x 0.001 in single precision (so 3000 ms gives 3.000000238418579 s); negative gives 0.
    static double DurationSeconds(int32_t milliseconds) noexcept;
    // trunc(milliseconds / period), bounded by the maximum count.
    uint32_t SampleCount(double milliseconds) const noexcept;
    // Seconds since construction, rounded to single precision.
    double Now() const;

    double refreshPeriod = 50.0;
    // The duration that the history holds.
    double durationSeconds = 0.0;
    bool running = true;

private:
    System::ITimerProvider* timerProvider;
    Core::ICommand* timerCommand = nullptr;
    IStopwatch* stopwatch;
    std::unique_ptr<IStopwatch> ownStopwatch;
    uint32_t maxSamples;

protected:
    // Last, after the history is set up by the derived constructor.
    void StartClock() { stopwatch->Start(); }
    // First in the derived destructors, so no tick reaches a half-destroyed object.
    void StopTimer();
};

} // namespace Pellit::DataModel::Objects
