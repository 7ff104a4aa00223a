#pragma once

#include <cstdint>

namespace Pellit::Audio::DSP {

// Says when the next hand-over of output values to the editor is due: refresh rate times per second.
// No lock: counted and tested on the audio thread, rates set during set-up.
class IOutputDataSync
{
public:
    // Audio thread.
    virtual bool IsSyncDue() const noexcept = 0;
    virtual void ResetSyncCounter() noexcept = 0;
    // The elapsed count is kept; the new period applies from the next check.
    virtual void SetRefreshRate(double updatesPerSecond) noexcept = 0;
    virtual double GetRefreshRate() const noexcept = 0;
    virtual ~IOutputDataSync() = default;
};

class COutputDataSync : public virtual IOutputDataSync
{
public:
    bool IsSyncDue() const noexcept override { return elapsed >= period; }
    void ResetSyncCounter() noexcept override { elapsed = 0; }
    void SetRefreshRate(double updatesPerSecond) noexcept override;
    double GetRefreshRate() const noexcept override { return refreshRate; }

    // The next check is due at once.
    void SetSampleRate(double samplesPerSecond) noexcept;
    // Audio thread, after every block.
    void AdvanceSyncCounter(int32_t frames) noexcept;
    void UpdateSyncPeriod() noexcept;

    int32_t GetPeriod() const noexcept { return period; }
    int32_t GetElapsed() const noexcept { return elapsed; }

private:
    int32_t elapsed = 0;
    int32_t period = 0;
    double refreshRate = 0.0;
    double sampleRate = 0.0;
};

} // namespace Pellit::Audio::DSP
