#pragma once

#include "Common/Pellit/Audio/DSP/AggregateFilter.h"

#include <cstdint>

namespace Pellit::Audio::DSP {

// An aggregate whose members run one after the other on the same block: the first reads the block's
// inputs and writes its outputs, every later member works on the outputs in place. Channels a member
// does not produce carry the signal through; channels the block lacks live in spare streams that
// start every block silent.
class CFilterChain : public CAggregateFilter
{
public:
    // Spare stream storage reserved when Init gets no block size; the count stays 256 samples.
    static constexpr int32_t DefaultSpareSamples = 256;
    static constexpr int32_t DefaultReserveFrames = 4096;

    explicit CFilterChain(int32_t reserve) : CAggregateFilter(reserve) {}
    // The aggregate's copy; the channel bookkeeping is sized for the copied channel count.
    CFilterChain(const CFilterChain& other);
    ~CFilterChain() override = default;

    IFilter* Clone() const override { return new CFilterChain(*this); }
    void Init(double sampleRate, const CFilterInitSettings& settings) override;
    // The members' sum (bypassed ones too); -1 when any is endless.
    int32_t GetTailLength() const noexcept override;
    int32_t GetLatency() const noexcept override;
    void Process(const CProcessContext& context) noexcept override;
    // True when some member produced output.
    bool ProcessSilence(const CProcessContext& context) noexcept override;

    // The smaller of the member's current output count and the chain's.
    virtual int32_t GetMemberOutputCount(int32_t member) const noexcept;

    int32_t GetChannelsCount() const noexcept { return channelsCount; }
    int32_t GetSpareStreamsCount() const noexcept { return spareStreams.GetCount(); }

private:
    using CInputsMap = Containers::TConstVectorMapper<IAudioStream, IConstAudioStreams>;
    using COutputsMap = Containers::TVectorMapper<IAudioStream, IAudioStreams>;

    void SizeChannels(int32_t spareCount, int32_t spareSamples);
    void PrepareSpares(int32_t frames) noexcept;
    // Entry k < n is stream k of the block vector (silence past its end), then the spares.
    void MapInputs(const IConstAudioStreams& block, int32_t n, const IConstAudioStreams& silence) noexcept;
    void MapOutputs(IAudioStreams& block, int32_t n) noexcept;
    void MemberCounts(int32_t member, int32_t& in, int32_t& out) const noexcept;
    // One member on the maps, then the pass-through of the channels it did not produce.
    void RunMember(int32_t member, const CProcessContext& context, bool silent, bool& result) noexcept;
    void PassThrough(int32_t member, int32_t frames) noexcept;

    CDynamicAudioStreams spareStreams;
    CInputsMap inputsMap;
    COutputsMap outputsMap;
    int32_t channelsCount = 0;
    // Takes what a member writes to a channel that neither the block nor the spares provide.
    CEmptyStreams discard{1, 0};
};

} // namespace Pellit::Audio::DSP
