#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/ChannelParts.h"
#include "PluginsFilters/MeterTables.h"

namespace PluginsFilters::ChannelParts {

// A band channel's meters, one side per channel it carries: peak and peak-hold followers and a maximum
// per side, and the "Reset Max" latch. A block's levels step them at once or, deferred, are recorded
// for the owner, which steps the pending meters of all its channels together (RunPending) once every
// channel has run its block, before anything reads them. Blocks longer than the capacity made at Init
// still meter at once. Called where the owning channel's operations are: Init on the thread that
// drives the frame, the rest on the audio thread too.
template <int32_t Sides>
class TChannelMeters
{
public:
    TChannelMeters() = default;
    // Ballistics, levels, the latch and the deferred mode; the pending buffers are sized like the
    // other's, with nothing pending.
    TChannelMeters(const TChannelMeters& other)
        : peakFollower(other.peakFollower),
          holdFollower(other.holdFollower),
          resetMax(other.resetMax),
          deferred(other.deferred)
    {
        std::copy(other.sides, other.sides + Sides, sides);
        for (int32_t side = 0; side < Sides; ++side)
            pendingLevels[side].resize(other.pendingLevels[side].size());
    }
    TChannelMeters& operator=(const TChannelMeters&) = delete;

    // The ballistics at the sample rate; blocks up to capacity frames defer without allocating.
    void Init(double sampleRate, int32_t capacity)
    {
        SetMeterBallistics(peakFollower, holdFollower, sampleRate);
        for (std::vector<double>& levels : pendingLevels)
            levels.assign(static_cast<size_t>(capacity), 0.0);
        DropPending();
    }
    // Drops what is pending and lets the followers fall to 0 at once; the maxima stay.
    void Reset() noexcept
    {
        DropPending();
        for (CSide& side : sides) {
            side.peak.holdCounter = 0;
            side.peak.level = 0.0;
            side.hold.holdCounter = 0;
            side.hold.level = 0.0;
        }
    }
    // Every side's state back to that of a new channel.
    void Clear() noexcept { std::fill(sides, sides + Sides, CSide{}); }
    void DropPending() noexcept
    {
        pendingFrames = 0;
        resetAfterPending = false;
    }

    // Each edge of "Reset Max" sets the maxima to 0, the pending levels' too once they ran.
    void LatchResetMax(bool reset) noexcept
    {
        if (reset == resetMax)
            return;
        resetMax = reset;
        for (CSide& side : sides)
            side.maximum = 0.0;
        resetAfterPending = pendingFrames > 0;
    }

    void SetDeferred(bool value) noexcept
    {
        if (!value)
            RunOwnPending();
        deferred = value;
    }
    bool HasPending() const noexcept { return pendingFrames > 0; }
    // Steps this channel's pending levels on their own.
    void RunOwnPending() noexcept
    {
        if (pendingFrames <= 0)
            return;
        TChannelMeters* self = this;
        RunPending(&self, 1, [](TChannelMeters* m) -> TChannelMeters& { return *m; });
    }

    // A block of frames: stage(from, meter) runs its frames from `from` on and hands meter(frame,
    // level...) each frame's levels, one a side. Deferred, the levels are recorded, the first frames by
    // prefix(levels) (a vector kernel, which returns the frames it did); else they step the meters.
    template <class Prefix, class Stage>
    void Meter(int32_t frames, Prefix&& prefix, Stage&& stage) noexcept
    {
        if (deferred && frames > 0 && frames <= static_cast<int32_t>(pendingLevels[0].size())) {
            double* levels[Sides];
            for (int32_t side = 0; side < Sides; ++side)
                levels[side] = pendingLevels[side].data();
            const int32_t done = prefix(static_cast<double* const*>(levels));
            stage(done, [levels](int32_t frame, auto... level) {
                int32_t side = 0;
                ((levels[side++][frame] = level), ...);
            });
            pendingFrames = frames;
            resetAfterPending = false;
            return;
        }
        // Locals, so that the loop keeps its state in registers (the streams could alias members).
        const Pellit::Audio::DSP::Filters::CPeakFollower peak = peakFollower;
        const Pellit::Audio::DSP::Filters::CPeakFollower hold = holdFollower;
        CSide m[Sides];
        std::copy(sides, sides + Sides, m);
        stage(0, [&](int32_t, auto... level) {
            int32_t side = 0;
            (Step(peak, hold, m[side++], level), ...);
        });
        std::copy(m, m + Sides, sides);
    }

    // Steps the pending meters of the given channels (meters(channel) names each one's), several at
    // once (one vector lane a side, the same arithmetic as one channel alone); channels with nothing
    // pending are skipped. The owner's own lanes of extraFrames levels ride in the first group of that
    // length when it has room, else they step on their own.
    template <class Channel, class Meters>
    static void RunPending(Channel* const* channels, int32_t count, Meters&& meters, CMeterLane* const* extra = nullptr,
                           int32_t extraCount = 0, int32_t extraFrames = 0) noexcept
    {
        constexpr int32_t MaxChannels = 8;
        constexpr int32_t MaxLanes = Sides * MaxChannels;
        CMeterLane lanes[MaxLanes];
        CMeterLane* group[MaxLanes];
        TChannelMeters* owners[MaxChannels];
        bool extraDone = extraCount <= 0 || extraFrames <= 0;
        int32_t i = 0;
        while (i < count) {
            // A group: pending channels with the same frame count.
            int32_t n = 0;
            int32_t frames = 0;
            for (; i < count && n < MaxChannels; ++i) {
                TChannelMeters& c = meters(channels[i]);
                if (c.pendingFrames <= 0)
                    continue;
                if (n > 0 && c.pendingFrames != frames)
                    break;
                frames = c.pendingFrames;
                owners[n] = &c;
                for (int32_t side = 0; side < Sides; ++side) {
                    const CSide& s = c.sides[side];
                    CMeterLane& lane = lanes[Sides * n + side];
                    lane = CMeterLane{
                        c.pendingLevels[side].data(), c.peakFollower, c.holdFollower, s.peak, s.hold, s.maximum};
                    group[Sides * n + side] = &lane;
                }
                ++n;
            }
            if (n == 0)
                break;
            int32_t lanesCount = Sides * n;
            if (!extraDone && frames == extraFrames && lanesCount + extraCount <= MaxLanes) {
                for (int32_t j = 0; j < extraCount; ++j)
                    group[lanesCount++] = extra[j];
                extraDone = true;
            }
            StepMeterLanes(group, lanesCount, frames);
            for (int32_t j = 0; j < n; ++j) {
                TChannelMeters& c = *owners[j];
                for (int32_t side = 0; side < Sides; ++side) {
                    const CMeterLane& lane = lanes[Sides * j + side];
                    c.sides[side].peak = lane.peakState;
                    c.sides[side].hold = lane.holdState;
                    c.sides[side].maximum = c.resetAfterPending ? 0.0 : lane.maximum;
                }
                c.DropPending();
            }
        }
        if (!extraDone)
            StepMeterLanes(extra, extraCount, extraFrames);
    }

    // Per side from first on: "Peak", "Peak Hold" and "Max Peak" in dB.
    void WriteOutputs(Pellit::Audio::DSP::CParamsValues& values, int32_t first = 0) const
    {
        for (int32_t side = 0; side < Sides; ++side) {
            const CSide& m = sides[side];
            values.SetValue(first + 3 * side + 0, MeterLevelTodB(m.peak.level));
            values.SetValue(first + 3 * side + 1, MeterLevelTodB(m.hold.level));
            values.SetValue(first + 3 * side + 2,
                            m.maximum > 1.0 ? MeterOverTodB(m.maximum) : MeterLevelTodB(m.maximum));
        }
    }

    int32_t TailLength(const CChannelSlots& slots) const noexcept
    {
        return ChannelTailLength(slots, peakFollower, holdFollower);
    }
    double PeakLevel(int32_t side) const noexcept { return sides[side].peak.level; }
    double HoldLevel(int32_t side) const noexcept { return sides[side].hold.level; }
    double Maximum(int32_t side) const noexcept { return sides[side].maximum; }

private:
    struct CSide
    {
        Pellit::Audio::DSP::Filters::CPeakFollowerState peak;
        Pellit::Audio::DSP::Filters::CPeakFollowerState hold;
        double maximum = 0.0;
    };

    static void Step(const Pellit::Audio::DSP::Filters::CPeakFollower& peak,
                     const Pellit::Audio::DSP::Filters::CPeakFollower& hold, CSide& side, double level) noexcept
    {
        FollowerStep(peak, side.peak, level);
        side.maximum = std::max(side.maximum, side.peak.level);
        FollowerStep(hold, side.hold, side.peak.level);
    }

    Pellit::Audio::DSP::Filters::CPeakFollower peakFollower;
    Pellit::Audio::DSP::Filters::CPeakFollower holdFollower;
    CSide sides[Sides];
    bool resetMax = false;
    bool deferred = false;
    // A "Reset Max" edge met after the pending levels were recorded: the maxima end at 0 once they ran.
    bool resetAfterPending = false;
    int32_t pendingFrames = 0;
    // Each side's levels (stage applied, flushed) of the pending block, sized at Init.
    std::vector<double> pendingLevels[Sides];
};

} // namespace PluginsFilters::ChannelParts
