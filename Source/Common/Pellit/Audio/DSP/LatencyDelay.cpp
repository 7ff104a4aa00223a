/*
 * Delays each channel by a whole number of samples through a power-of-two ring in which age 1 is
 * the newest sample. Init, Reserve and Grow allocate storage; SetDelay only changes ring lengths
 * within it and remembers its answer, which Reserve, ResizeBuffers, Grow and SetChannelDelay
 * invalidate through setDelayKnown. Process and Feed record input and zero silentCount.
 * ProcessSilence counts it up again while the rings play out, which is how it knows when the tail
 * has ended.
 */
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"

#include <algorithm>

namespace Pellit::Audio::DSP {

namespace {

// A fresh line can take a delay of 1 without allocating.
constexpr size_t MinimumStorage = 2;

int32_t FramesOf(const IAudioStream& stream, int32_t frames) noexcept
{
    return std::min(frames, stream.GetSamplesCount());
}

} // namespace

// A ring as long as the delay is enough, because the block loops read the old sample before they
// write the new one: 512 stays 512, while 513 gives 1024. The result is a power of two so that
// length - 1 works as an index mask.
int32_t CLatencyDelay::LengthFor(int32_t delay) noexcept
{
    if (delay >= 2 && (delay & (delay - 1)) == 0)
        return delay;
    if (delay <= 0)
        return 1;
    // The cap is the largest power of two an int32_t holds; beyond it the shift below would
    // overflow.
    if (delay >= (1 << 30))
        return 1 << 30;
    int32_t length = 1;
    while (length <= delay)
        length <<= 1;
    return length;
}

void CLatencyDelay::CChannel::Clear() noexcept
{
    std::fill(storage.begin(), storage.end(), 0.0f);
    write = 0;
}

void CLatencyDelay::CChannel::Refit(int32_t wanted) noexcept
{
    // The storage is a power of two (or 2 at least), so the largest ring it holds is its size.
    const int32_t capacity = static_cast<int32_t>(storage.size());
    const int32_t fitted = std::min(wanted, capacity);
    if (fitted == length)
        return;
    // Samples stored under the old mask would be read at the wrong ages under the new one, so the
    // history goes with the length.
    length = fitted;
    mask = length - 1;
    Clear();
}

CLatencyDelay::CLatencyDelay(int32_t channelsCount) { Init(0, std::max(channelsCount, 0)); }

void CLatencyDelay::Init(int32_t maximum, int32_t channelsCount)
{
    if (channelsCount >= 0)
        channels.resize(static_cast<size_t>(channelsCount));
    // maxDelay is set before ResizeBuffers so that FitChannel refits only rings shorter than the
    // delay and leaves longer ones alone. Reserve comes before it too, since Refit cannot go past
    // the storage.
    maxDelay = maximum;
    Reserve(maximum);
    ResizeBuffers(maximum);
    Reset();
}

void CLatencyDelay::Reserve(int32_t maximum)
{
    setDelayKnown = false;
    const size_t wanted = std::max(MinimumStorage, static_cast<size_t>(LengthFor(maximum)));
    for (CChannel& channel : channels) {
        if (channel.storage.size() < wanted)
            channel.storage.resize(wanted, 0.0f);
    }
}

void CLatencyDelay::FitChannel(CChannel& channel, int32_t delay) noexcept
{
    if (delay > channel.length || delay > maxDelay)
        channel.Refit(LengthFor(delay));
}

void CLatencyDelay::ResizeBuffers(int32_t length) noexcept
{
    setDelayKnown = false;
    for (CChannel& channel : channels)
        FitChannel(channel, length);
}

bool CLatencyDelay::SetDelay(int32_t delay) noexcept
{
    if (setDelayKnown && delay == setDelay)
        return setDelayServed;
    bool served = true;
    for (CChannel& channel : channels) {
        // Stored as asked, even when it is longer than the ring. The block operations clip it to
        // the ring length, so a later Grow brings the full delay into force without another
        // SetDelay.
        channel.delay = delay;
        FitChannel(channel, delay);
        // With storage for 1024, a delay of 1500 wants a ring of 2048, gets 1024 and counts as not
        // served.
        served = served && delay <= channel.length;
    }
    if (!served && delay > wantedDelay)
        wantedDelay = delay;
    setDelayKnown = true;
    setDelay = delay;
    setDelayServed = served;
    return served;
}

void CLatencyDelay::Grow(int32_t maximum)
{
    setDelayKnown = false;
    maximum = std::max({maximum, maxDelay, 0});
    const int32_t length = LengthFor(maximum);
    const size_t wanted = std::max(MinimumStorage, static_cast<size_t>(length));
    for (CChannel& channel : channels) {
        if (channel.length >= length)
            continue;
        // The ring unrolled oldest first into the new storage: age a sits at index old length - a.
        std::vector<float> grown(std::max(wanted, channel.storage.size()), 0.0f);
        // With an old length of 4, ages 4 to 1 land on indices 0 to 3 and write becomes 3. In a
        // new ring of 8, Read(1) then finds index 3, and Read(5) wraps to index 7, which is zero.
        // Read needs the old write and mask, so both change only after this loop.
        for (int32_t age = 1; age <= channel.length; ++age)
            grown[static_cast<size_t>(channel.length - age)] = channel.Read(age);
        channel.write = channel.length - 1;
        channel.storage.swap(grown);
        channel.length = length;
        channel.mask = length - 1;
    }
    maxDelay = maximum;
    if (wantedDelay <= maximum)
        wantedDelay = 0;
}

void CLatencyDelay::SetChannelDelay(int32_t channel, int32_t delay) noexcept
{
    setDelayKnown = false;
    if (channel >= 0 && channel < GetChannelsCount())
        channels[static_cast<size_t>(channel)].delay = delay;
}

void CLatencyDelay::Reset() noexcept
{
    for (CChannel& channel : channels)
        channel.Clear();
}

void CLatencyDelay::Process(const CProcessContext& context) noexcept
{
    if (context.inputs == nullptr) {
        ProcessSilence(context);
        return;
    }
    if (context.outputs == nullptr)
        return;
    silentCount = 0;
    const int32_t outputsCount = context.outputs->GetCount();
    const int32_t n = std::min({GetChannelsCount(), outputsCount, context.inputs->GetCount()});
    for (int32_t k = 0; k < n; ++k) {
        CChannel& channel = channels[static_cast<size_t>(k)];
        const IAudioStream& input = *context.inputs->GetItem(k);
        IAudioStream& output = *context.outputs->GetItem(k);
        // A delay past the ring (SetChannelDelay does not refit) is served with the whole ring.
        const int32_t d = std::min(channel.delay, channel.length);
        if (d > 0) {
            const int32_t frames =
                std::min(FramesOf(input, context.framesCount), FramesOf(output, context.framesCount));
            const float* in = input.GetConstBuffer();
            const int32_t inStride = input.GetStride();
            float* out = output.GetBuffer();
            const int32_t outStride = output.GetStride();
            for (int32_t t = 0; t < frames; ++t) {
                // x is taken before out is written, as both streams may share a buffer. Read comes
                // before Write, so d = 1 gives the previous sample and d = length still finds the
                // oldest one.
                const float x = in[t * inStride];
                const float y = channel.Read(d);
                channel.Write(x);
                out[t * outStride] = y;
            }
        } else {
            // A zero delay still records the input, so a later, longer delay that fits the ring
            // finds real history there.
            const int32_t frames = FramesOf(input, context.framesCount);
            const float* in = input.GetConstBuffer();
            const int32_t inStride = input.GetStride();
            for (int32_t t = 0; t < frames; ++t)
                channel.Write(in[t * inStride]);
            AudioStreamCopy(input, output, context.framesCount);
        }
    }
    const int32_t last = std::min(GetChannelsCount(), outputsCount);
    // Outputs that have a ring but no input are marked silent, and their rings stay untouched.
    for (int32_t k = n; k < last; ++k)
        context.outputs->GetItem(k)->SetSilent(true);
}

bool CLatencyDelay::ProcessSilence(const CProcessContext& context) noexcept
{
    if (context.outputs == nullptr)
        return false;
    const int32_t n = std::min(GetChannelsCount(), context.outputs->GetCount());
    bool sounding = false;
    for (int32_t k = 0; k < n; ++k) {
        CChannel& channel = channels[static_cast<size_t>(k)];
        IAudioStream& output = *context.outputs->GetItem(k);
        const int32_t d = std::min(channel.delay, channel.length);
        if (d > 0) {
            const int32_t frames = FramesOf(output, context.framesCount);
            float* out = output.GetBuffer();
            const int32_t outStride = output.GetStride();
            for (int32_t t = 0; t < frames; ++t) {
                const float y = channel.Read(d);
                channel.Write(0.0f);
                out[t * outStride] = y;
            }
        } else {
            AudioStreamClearFrames(output, context.framesCount);
        }
        // silentCount holds the silent frames played before this block. For d = 600 and blocks of
        // 256 it is 0, 256 and 512, all sounding, and then 768, which ends the tail. It stops
        // counting there, so long silence cannot overflow it.
        if (silentCount < d)
            sounding = true;
    }
    if (sounding)
        silentCount += context.framesCount;
    return sounding;
}

void CLatencyDelay::Feed(const CProcessContext& context) noexcept
{
    if (context.inputs == nullptr)
        return;
    silentCount = 0;
    const int32_t outputsCount = context.outputs != nullptr ? context.outputs->GetCount() : 0;
    const int32_t n = std::min({GetChannelsCount(), outputsCount, context.inputs->GetCount()});
    for (int32_t k = 0; k < n; ++k) {
        CChannel& channel = channels[static_cast<size_t>(k)];
        const IAudioStream& input = *context.inputs->GetItem(k);
        const int32_t frames = FramesOf(input, context.framesCount);
        const float* in = input.GetConstBuffer();
        const int32_t inStride = input.GetStride();
        // Contiguous samples go in as one block, leaving the same ring contents and write position
        // as the loop below.
        if (inStride == 1) {
            channel.WriteBlock(in, frames);
            continue;
        }
        for (int32_t t = 0; t < frames; ++t)
            channel.Write(in[t * inStride]);
    }
}

} // namespace Pellit::Audio::DSP
