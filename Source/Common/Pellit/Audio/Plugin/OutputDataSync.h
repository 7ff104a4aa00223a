#pragma once

#include <atomic>
#include <cstdint>

namespace Pellit::Audio::DSP {

// Says when the next hand-over of output values to the editor is due: refresh rate times per second.
// No lock: counted and tested on the audio thread, or on the message-loop thread while the host does
// not stream; the counts are atomics, so that the two may meet.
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
    bool IsSyncDue() const noexcept override { return GetElapsed() >= GetPeriod(); }
    void ResetSyncCounter() noexcept override { elapsed.store(0, std::memory_order_relaxed); }
    void SetRefreshRate(double updatesPerSecond) noexcept override;
    double GetRefreshRate() const noexcept override { return refreshRate.load(std::memory_order_relaxed); }

    // The next check is due at once.
    void SetSampleRate(double samplesPerSecond) noexcept;
    // Audio thread (or the message-loop thread while the host does not stream), after every block.
    void AdvanceSyncCounter(int32_t frames) noexcept;
    void UpdateSyncPeriod() noexcept;

    int32_t GetPeriod() const noexcept { return period.load(std::memory_order_relaxed); }
    int32_t GetElapsed() const noexcept { return elapsed.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> elapsed{0};
    std::atomic<int32_t> period{0};
    std::atomic<double> refreshRate{0.0};
    std::atomic<double> sampleRate{0.0};
};

} // namespace Pellit::Audio::DSP
