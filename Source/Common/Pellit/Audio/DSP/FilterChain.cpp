/*
 * Runs member filters in series, using the caller's output streams as the working buffer from one
 * member to the next. Init finds the widest channel count among the chain and its members and
 * reserves spare streams for channels the caller's block does not have. For each block, inputsMap
 * and outputsMap assign a stream to each channel; the first member reads the caller's input, later
 * ones read and write the same streams. The map entries point into the current block, so Process
 * and ProcessSilence refill them before running a member.
 */
#include "Common/Pellit/Audio/DSP/FilterChain.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Containers/VectorAdapter.h"

#include <algorithm>
#include <limits>

namespace Pellit::Audio::DSP {

namespace {

using CInputsView = Containers::TConstVectorAdapter<IAudioStream, IAudioStream, IConstAudioStreams>;
using COutputsView = Containers::TVectorAdapter<IAudioStream, IAudioStream, IAudioStreams>;

} // namespace

// The maps get their size only, not their entries, since those point at the source's spare streams
// and at blocks of its callers.
CFilterChain::CFilterChain(const CFilterChain& other) : IFilter(other), CAggregateFilter(other)
{
    channelsCount = other.channelsCount;
    SizeChannels(other.spareStreams.GetCount(), DefaultSpareSamples);
}

void CFilterChain::SizeChannels(int32_t spareCount, int32_t spareSamples)
{
    inputsMap.GetEntries().SetCount(channelsCount);
    outputsMap.SetCount(channelsCount, true);
    spareStreams.SetCount(spareCount);
    for (int32_t i = 0; i < spareCount; ++i) {
        // Storage for the largest block first, then the count asked for (capacity kept).
        spareStreams[i].SetSamplesCount(std::max(spareSamples, DefaultReserveFrames));
        spareStreams[i].SetSamplesCount(spareSamples);
    }
}

void CFilterChain::MemberCounts(int32_t member, int32_t& in, int32_t& out) const noexcept
{
    const IFilter* filter = items[static_cast<size_t>(member)]->GetFilter();
    const IIOConfiguration* configuration = filter ? filter->GetCurrentIOConfiguration() : nullptr;
    in = configuration ? configuration->GetInputs().GetCount() : 0;
    out = configuration ? configuration->GetOutputs().GetCount() : 0;
}

// The base class goes first, since the counts below come from the configurations in force after
// it. Spares are counted against the narrower side: a chain with 1 input, 2 outputs and a
// 4-channel member gets m = 4 and 3 spares, all three behind the input and two behind the outputs.
void CFilterChain::Init(double sampleRate, const CFilterInitSettings& settings)
{
    CAggregateFilter::Init(sampleRate, settings);
    const IIOConfiguration* current = GetCurrentIOConfiguration();
    const int32_t nIn = current->GetInputs().GetCount();
    const int32_t nOut = current->GetOutputs().GetCount();
    int32_t m = std::max(nIn, nOut);
    for (int32_t i = 0; i < GetMembersCount(); ++i) {
        int32_t in = 0, out = 0;
        MemberCounts(i, in, out);
        m = std::max({m, in, out});
    }
    channelsCount = m;
    SizeChannels(std::max(m - std::min(nIn, nOut), 0),
                 settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultSpareSamples);
}

// Tails add up in a series: 1000 and 500 give 1500, but a single -1 makes the whole result -1. The
// sum is kept in 64 bits so it cannot wrap before it is clamped.
int32_t CFilterChain::GetTailLength() const noexcept
{
    int64_t sum = 0;
    for (const auto& item : items) {
        const IFilter* filter = item->GetFilter();
        const int32_t tail = filter ? filter->GetTailLength() : 0;
        if (tail == -1)
            return -1;
        sum += tail;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min() + 1, std::numeric_limits<int32_t>::max()));
}

// Delays in series add up, 64 and 128 giving 192. Two members of 2000000000 each would overflow 32
// bits; the 64-bit sum is clamped to 2147483647 instead.
int32_t CFilterChain::GetLatency() const noexcept
{
    int64_t sum = 0;
    for (const auto& item : items)
        if (const IFilter* filter = item->GetFilter())
            sum += filter->GetLatency();
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t CFilterChain::GetMemberOutputCount(int32_t member) const noexcept
{
    int32_t in = 0, out = 0;
    MemberCounts(member, in, out);
    return std::min(out, outputsCount);
}

// Clearing matters as much as sizing: a member may read a spare channel that nothing has written
// in this block, and it must not hear the previous block there.
void CFilterChain::PrepareSpares(int32_t frames) noexcept
{
    for (int32_t i = 0; i < spareStreams.GetCount(); ++i) {
        // Within the reserve nothing is allocated.
        spareStreams[i].samples.SetCount(std::max(frames, 0), false);
        AudioStreamClearFrames(spareStreams[i], frames);
    }
}

// Channels below n come from the block, the next ones from the spares, counted from 0 again: with
// n = 2, channel 3 is spare 1. Anything left over reads the single silent channel, which lives on
// the caller's stack and is valid for this block only.
void CFilterChain::MapInputs(const IConstAudioStreams& block, int32_t n, const IConstAudioStreams& silence) noexcept
{
    auto& entries = inputsMap.GetEntries();
    for (int32_t k = 0; k < entries.GetCount(); ++k) {
        if (k < n)
            entries[k] = k < block.GetCount() ? CInputsMap::Entry{&block, k} : CInputsMap::Entry{&silence, 0};
        else if (k - n < spareStreams.GetCount())
            entries[k] = CInputsMap::Entry{&spareStreams, k - n};
        else
            entries[k] = CInputsMap::Entry{&silence, 0};
    }
}

// Uses the same numbering as MapInputs, so with equal n both maps name the same streams and a
// member works in place. A channel below n that the block lacks is written to discard, and
// MapInputs gives the next member silence for it.
void CFilterChain::MapOutputs(IAudioStreams& block, int32_t n) noexcept
{
    auto& entries = outputsMap.GetEntries();
    for (int32_t k = 0; k < entries.count; ++k) {
        // A block without enough outputs lends spares; they are silenced every block.
        if (k < n && k < block.GetCount())
            entries.data[k] = COutputsMap::Item{&block, k};
        else if (k >= n && k - n < spareStreams.GetCount())
            entries.data[k] = COutputsMap::Item{&spareStreams, k - n};
        else
            entries.data[k] = COutputsMap::Item{&discard, 0};
    }
}

void CFilterChain::RunMember(int32_t member, const CProcessContext& context, bool silent, bool& result) noexcept
{
    CFilterItem& item = *items[static_cast<size_t>(member)];
    CProcessContext local = context;
    // Members do not see the chain's own variations, only those PrepareVariations sorted out for
    // them. memberVariations is one object reused for each member, so it has to be prepared right
    // before the call.
    local.variations = nullptr;
    if (context.variations) {
        PrepareVariations(item, *context.variations);
        local.variations = &memberVariations;
    }
    int32_t in = 0, out = 0;
    MemberCounts(member, in, out);
    // The maps have channelsCount entries, fixed at Init, so a member that has since become wider
    // is cut to what is mapped.
    CInputsView inputs(&inputsMap, 0, std::min(in, channelsCount));
    COutputsView outputs(&outputsMap, 0, std::min(out, channelsCount));
    if (channelsCount != 0) {
        if (!silent)
            local.inputs = &inputs;
        local.outputs = &outputs;
    } else {
        // With no channels the maps are empty, so the member works directly on the caller's output
        // streams as both input and output.
        if (!silent)
            local.inputs = context.outputs;
    }
    if (silent)
        result = item.ProcessSilence(local) || result;
    else
        item.Process(local);
}

void CFilterChain::PassThrough(int32_t member, int32_t frames) noexcept
{
    if (channelsCount == 0)
        return;
    // Channels the member did not produce carry the signal through.
    for (int32_t k = std::max(GetMemberOutputCount(member), 0); k < outputsMap.GetCount(); ++k)
        AudioStreamCopy(*inputsMap.GetItem(k), *outputsMap.GetItem(k), frames);
}

void CFilterChain::Process(const CProcessContext& context) noexcept
{
    const int32_t frames = context.framesCount;
    const IIOConfiguration* current = GetCurrentIOConfiguration();
    const int32_t nIn = current->GetInputs().GetCount();
    const int32_t nOut = current->GetOutputs().GetCount();
    PrepareSpares(frames);
    const CEmptyStreams silence(1, frames);
    if (channelsCount != 0) {
        MapInputs(context.inputs ? *context.inputs : silence, nIn, silence);
        if (context.outputs)
            MapOutputs(*context.outputs, nOut);
    }
    if (channelsCount != 0 && !context.outputs)
        return;
    bool unused = false;
    for (int32_t i = 0; i < GetMembersCount(); ++i) {
        // The first member has written its result to the outputs by now, so from here on they are
        // the input too. Mapping once is enough, as the remaining members share this layout.
        if (i == 1 && channelsCount != 0)
            MapInputs(*context.outputs, nOut, silence);
        RunMember(i, context, false, unused);
        PassThrough(i, frames);
    }
    if (context.variations)
        memberVariations.ReleaseValues();
}

// A member can only be fed silence as long as those before it are silent. If the first of three
// returns false and the second true, the third gets a normal Process call so that it treats the
// second one's tail.
bool CFilterChain::ProcessSilence(const CProcessContext& context) noexcept
{
    const int32_t frames = context.framesCount;
    const int32_t nOut = GetCurrentIOConfiguration()->GetOutputs().GetCount();
    PrepareSpares(frames);
    const CEmptyStreams silence(1, frames);
    if (channelsCount != 0) {
        if (!context.outputs)
            return false;
        MapInputs(*context.outputs, nOut, silence);
        MapOutputs(*context.outputs, nOut);
    }
    bool result = false;
    int32_t i = 0;
    // Phase one: members on silence, until one produces output.
    while (i < GetMembersCount() && !result) {
        RunMember(i, context, true, result);
        // No input is copied into the output block here, so channels the first member does not
        // produce may still hold the caller's old samples. Without this clearing, later members
        // would read them as signal.
        if (i == 0 && channelsCount != 0) {
            for (int32_t k = std::max(GetMemberOutputCount(0), 0); k < outputsMap.GetCount(); ++k)
                AudioStreamClearFrames(*outputsMap.GetItem(k), frames);
        }
        ++i;
    }
    // Phase two: the rest run normally, in place, on that member's tail.
    bool unused = false;
    for (; i < GetMembersCount(); ++i) {
        RunMember(i, context, false, unused);
        PassThrough(i, frames);
    }
    // Done once after the last member, because RunMember uses memberVariations again for each one.
    if (context.variations)
        memberVariations.ReleaseValues();
    return result;
}

} // namespace Pellit::Audio::DSP
