#pragma once

#include <algorithm>

#include "Common/Pellit/Audio/DSP/Filter.h"

#include <cstdint>
#include <vector>

namespace Pellit::Audio::DSP {

// Delays every channel of a block by a whole number of samples, so that paths of different latency
// line up again. Each channel keeps its recent input in a ring whose length is a power of two.
//
// Ring storage is reserved outside streaming (constructor, Init, Reserve, Grow); SetDelay and the block
// operations never allocate. A delay that needs a longer ring than the reserve holds is served with
// the longest ring the reserve allows, and reported: SetDelay answers false and GetWantedDelay keeps it
// until Grow, outside the audio thread, makes room.
class CLatencyDelay
{
public:
    explicit CLatencyDelay(int32_t channelsCount = 1);

    // Not on the audio thread. Channels count < 0 keeps the current count. Grows short rings to fit
    // maxDelay (never shrinks them), reserves storage for it and clears every history.
    void Init(int32_t maxDelay, int32_t channelsCount);
    // Not on the audio thread: storage for rings of up to the length that serves maxDelay.
    void Reserve(int32_t maxDelay);

    // Not on the audio thread, nor while a block is processed (the caller holds the lock the blocks run
    // under): makes every ring serve delays up to maxDelay, keeping each ring's history so that the
    // delay in use carries on without a gap; never shrinks. Clears the wanted delay it serves.
    void Grow(int32_t maxDelay);

    // Audio thread. Every channel's delay; a ring is refitted (and cleared) only when the delay no
    // longer fits it or exceeds the maximum delay. False when the reserve cannot hold the delay: the
    // longest ring the reserve allows serves it, and GetWantedDelay reports it.
    bool SetDelay(int32_t delay) noexcept;
    // Audio thread, or the thread that calls Grow under the blocks' lock: the longest delay asked for that
    // the reserve could not hold since the last Grow (0: none).
    int32_t GetWantedDelay() const noexcept { return wantedDelay; }
    // Audio thread. Ignored for an index at or past the channel count; never refits a ring.
    void SetChannelDelay(int32_t channel, int32_t delay) noexcept;
    int32_t GetChannelsCount() const noexcept { return static_cast<int32_t>(channels.size()); }
    int32_t GetChannelDelay(int32_t channel) const noexcept { return channels[channel].delay; }
    int32_t GetBufferLength(int32_t channel) const noexcept { return channels[channel].length; }
    int32_t GetMaxDelay() const noexcept { return maxDelay; }
    int32_t GetSilentCount() const noexcept { return silentCount; }

    // Audio thread: delays input to output (the two may be the same streams); without input it plays
    // the tail out as ProcessSilence does.
    void Process(const CProcessContext& context) noexcept;
    // Audio thread: plays the delayed tail with no input; true while some channel's tail still sounds.
    bool ProcessSilence(const CProcessContext& context) noexcept;
    // Audio thread: records the input without producing output.
    void Feed(const CProcessContext& context) noexcept;
    // Zeroes every history.
    void Reset() noexcept;
    // The ring step of Init, within the reserve.
    void ResizeBuffers(int32_t length) noexcept;

    // The ring length that serves a delay: powers of two from 2 unchanged, otherwise the next power
    // of two above (0 gives 1, 1 gives 2, 600 gives 1024).
    static int32_t LengthFor(int32_t delay) noexcept;

private:
    struct CChannel
    {
        std::vector<float> storage; // capacity; the ring uses its first `length` floats
        int32_t length = 1;
        int32_t mask = 0;
        int32_t write = 0;
        int32_t delay = 0;

        void Write(float x) noexcept
        {
            write = (write + 1) & mask;
            storage[static_cast<size_t>(write)] = x;
        }
        // Write of every sample of a block, of which only the last ring's worth stays.
        void WriteBlock(const float* in, int32_t frames) noexcept
        {
            const int32_t ring = mask + 1;
            const int32_t keep = std::min(frames, ring);
            const float* from = in + (frames - keep);
            const int32_t at = (write + 1 + (frames - keep)) & mask;
            const int32_t first = std::min(keep, ring - at);
            std::copy(from, from + first, storage.data() + at);
            std::copy(from + first, from + keep, storage.data());
            write = (write + frames) & mask;
        }
        float Read(int32_t age) const noexcept { return storage[static_cast<size_t>((write - age + 1) & mask)]; }
        void Clear() noexcept;
        // Within the storage; clears when the length changes.
        void Refit(int32_t wanted) noexcept;
    };

    void FitChannel(CChannel& channel, int32_t delay) noexcept;

    std::vector<CChannel> channels;
    // The delay the last SetDelay gave every channel and its answer, while nothing else changed a
    // channel since (known): owners set the same delay every block, which then changes nothing.
    bool setDelayKnown = false;
    bool setDelayServed = true;
    int32_t setDelay = 0;
    int32_t maxDelay = 0;
    int32_t wantedDelay = 0;
    int32_t silentCount = 0;
};

} // namespace Pellit::Audio::DSP
