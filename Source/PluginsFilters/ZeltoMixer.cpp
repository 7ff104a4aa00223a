/*
 * Assembles the mono mixer as a chain of core, gain, peak meter and analyser, and decides which of
 * their parameters the host sees. The constructors create the members and SetUp hands them to the
 * chain, in the order in which they run. With grouped metering a block only records levels;
 * RunPendingMeters then steps the band channels and the output meter together, so it has to follow
 * the chain in both processing paths.
 */
#include "PluginsFilters/ZeltoMixer.h"

#include <new>

namespace PluginsFilters {

using namespace Pellit::Audio::DSP;

namespace {

Filters::CSpectrumAnalyzer::CSettings AnalyzerSettings()
{
    Filters::CSpectrumAnalyzer::CSettings s;
    s.channels = 1;
    s.minFrequency = 20.0;
    s.maxFrequency = 22000.0;
    s.floorLevel = -120.0;
    s.sumChannels = 0;
    s.phase = -1.0;
    return s;
}

Filters::CGain::CSettings GainSettings()
{
    Filters::CGain::CSettings s;
    s.channels = 1;
    s.minGain = -60.0;
    s.maxGain = 60.0;
    // The plus flag always prints a sign: 3 shows as +3.00.
    s.valueFormat = "%+.2f";
    return s;
}

Filters::CPeakMeter::CSettings MeterSettings()
{
    Filters::CPeakMeter::CSettings s;
    s.channels = 1;
    s.minLevel = -60.0;
    s.maxLevel = 0.0;
    s.maxPeakLevel = 10.0;
    s.privateOutputs = 0;
    return s;
}

const CFilterProductInfo& ChainProductInfo()
{
    static const CFilterProductInfo info(ProductMaker, "Zelto Mixer", "2.0", ProductLegalNotice, "Spectrum Shaper",
                                         FilterCategoryUnspecified, "");
    return info;
}

} // namespace

CZeltoMixer::CZeltoMixer()
    : CFilterChain(4),
      core(new CCore(ProductCoreConfig())),
      analyzer(new Filters::CSpectrumAnalyzer(AnalyzerSettings())),
      gain(new Filters::CGain(GainSettings())),
      meter(new Filters::CPeakMeter(MeterSettings()))
{
    SetUp();
}

CZeltoMixer::CZeltoMixer(const CZeltoMixer& other)
    : CFilterChain(4),
      core(new CCore(*other.core)),
      analyzer(new Filters::CSpectrumAnalyzer(*other.analyzer)),
      gain(new Filters::CGain(GainSettings())),
      meter(new Filters::CPeakMeter(*other.meter))
{
    SetUp();
}

void CZeltoMixer::SetUp()
{
    SetProductInfo(ChainProductInfo());
    // The chain owns its members from here on.
    AddFilter(core, true);
    AddAllInputParams(nullptr, nullptr);
    AddAllInputCustomProperties(nullptr, nullptr);
    AddAllOutputParams(nullptr, nullptr);
    AddAllOutputCurves(nullptr, nullptr);
    // Added before the meter and the analyser, so both receive the signal with the output gain
    // applied, although the constructors create the analyser first.
    AddFilter(gain, true);
    AddInputParam(0, nullptr);
    AddFilter(meter, true);
    AddInputParam(6, nullptr);
    AddOutputParam(0, nullptr);
    AddOutputParam(1, nullptr);
    AddOutputParam(2, nullptr);
    AddFilter(analyzer, true);
    AddSwitch("Analysis", true);
    AddOutputCurve(0, nullptr);
    SetProcessInfo(*core->GetIOConfigurations());
    // The output meter's lane fills the vector the bands leave open.
    SetMetersGrouped(true);
}

// Core and output meter switch together. The meter is deferred only with a single input channel,
// because RunPendingMeters carries just its channel 0; with more channels it keeps stepping
// itself.
void CZeltoMixer::SetMetersGrouped(bool grouped) noexcept
{
    core->SetMetersSteppedByOwner(grouped);
    // The output meter's one channel takes the spare lane.
    meter->SetDeferred(grouped && meter->GetIOConfigurations()->GetInputs().GetCount() == 1);
}

void CZeltoMixer::RunPendingMeters() noexcept
{
    constexpr int32_t MaxMembers = 16;
    CMixerChannel* group[MaxMembers];
    int32_t n = 0;
    // The bands may fill all sixteen entries, since the output meter travels separately as an
    // extra lane.
    for (int32_t b = 0; b < core->GetBandsCount() && n < MaxMembers; ++b)
        group[n++] = &core->GetChannel(b);
    const int32_t frames = meter->GetPendingFrames();
    ChannelParts::CMeterLane lane;
    ChannelParts::CMeterLane* extra[1] = {&lane};
    // Null means the output meter adds no lane, as happens when it has no pending frames; the band
    // channels are still stepped.
    const double* levels = frames > 0 ? meter->GetPendingLevels(0) : nullptr;
    if (levels) {
        const Filters::CPeakMeter::CChannelState& state = meter->GetChannelState(0);
        // The lane works on copies of the meter's follower states and maximum, so stepping it
        // leaves the meter itself untouched until the results are written back.
        lane = ChannelParts::CMeterLane{levels,          meter->GetPeakFollower(), meter->GetHoldFollower(), state,
                                        meter->GetHoldState(0), state.maximum};
    }
    CMixerChannel::RunPendingMeters(group, n, extra, levels ? 1 : 0, frames);
    // Hands the stepped states and maximum back to the meter; without this the next block would
    // start from the old ones.
    if (levels)
        meter->SetSteppedState(0, lane.peakState, lane.holdState, lane.maximum);
    // Comes last, after the recorded levels have been read, and keeps them from being stepped a
    // second time.
    meter->ClearPending();
}

void CZeltoMixer::Process(const CProcessContext& context) noexcept
{
    CFilterChain::Process(context);
    RunPendingMeters();
}

bool CZeltoMixer::ProcessSilence(const CProcessContext& context) noexcept
{
    const bool result = CFilterChain::ProcessSilence(context);
    RunPendingMeters();
    return result;
}

IFilter* CZeltoMixer::CreateInstance() noexcept
{
    try {
        return new CZeltoMixer();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

IFilter* CZeltoMixer::Clone() const
{
    try {
        return new CZeltoMixer(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t CZeltoMixer::GetTailLength() const noexcept
{
    int32_t tail = 0;
    const IFilter* members[4] = {core, gain, meter, analyzer};
    for (const IFilter* member : members) {
        const int32_t t = member->GetTailLength();
        // Endless has to be caught before the maximum is taken, which would lose it: max(100, -1)
        // is 100. With finite tails of 0, 100, 30 and 0 the result is 100.
        if (t == -1)
            return -1;
        tail = std::max(tail, t);
    }
    return tail;
}

} // namespace PluginsFilters
