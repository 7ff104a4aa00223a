/*
 * Assembles the stereo mixer as a chain of core, master channel and analyser, and decides which of
 * their parameters and curves the host sees. Both constructors create the members and leave the
 * wiring to SetUp, which hands them to the chain; the raw pointers kept here are then only for
 * direct access. During a block the channels just record their levels, so Process and
 * ProcessSilence first run the chain and then step the meters as one group.
 */
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"

#include <new>

#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace PluginsFilters {

// Explicit instantiation: the core template's members are compiled here for the stereo channel.
template class TZeltoMixerCore<CStereoMixerChannel>;

using namespace Pellit::Audio::DSP;

namespace {

Filters::CSpectrumAnalyzer::CSettings AnalyzerSettings()
{
    Filters::CSpectrumAnalyzer::CSettings s;
    s.channels = 2;
    s.minFrequency = 20.0;
    s.maxFrequency = 22000.0;
    s.floorLevel = -120.0;
    s.sumChannels = 0;
    s.phase = -1.0;
    return s;
}

const CFilterProductInfo& ChainProductInfo()
{
    static const CFilterProductInfo info(ProductMaker, "Zelto Mixer", "2.0", ProductLegalNotice, "Spectrum Shaper",
                                         FilterCategoryUnspecified, "");
    return info;
}

// The master can narrow the image down to mono but not widen it.
const Pellit::DataModel::Objects::CParamInfo& MasterSpreadInfo()
{
    static const Pellit::DataModel::Objects::CParamInfo info(Pellit::DataModel::Objects::ParamTypeReal, -100.0, 0.0,
                                                             0.0, "Spread", "%", "");
    return info;
}

} // namespace

CMultibandConfig StereoCoreConfig()
{
    CMultibandConfig config = ProductCoreConfig();
    config.GlobalCurveIndices = {CStereoMixerChannel::CurveLeft, CStereoMixerChannel::CurveRight};
    return config;
}

CStereoZeltoMixer::CStereoZeltoMixer()
    : CFilterChain(3),
      core(new CCore(StereoCoreConfig())),
      master(new CStereoMixerChannel()),
      analyzer(new Filters::CSpectrumAnalyzer(AnalyzerSettings()))
{
    SetUp();
}

// The base is constructed anew rather than copied, so SetUp has to register the new members and
// repeat every exposure.
CStereoZeltoMixer::CStereoZeltoMixer(const CStereoZeltoMixer& other)
    : CFilterChain(3),
      core(new CCore(*other.core)),
      master(new CStereoMixerChannel()),
      analyzer(new Filters::CSpectrumAnalyzer(*other.analyzer))
{
    SetUp();
}

void CStereoZeltoMixer::SetUp()
{
    SetProductInfo(ChainProductInfo());
    // The chain owns its members from here on.
    AddFilter(core, true);
    // The Add calls without a filter argument refer to the filter added last, so each group must
    // directly follow its own AddFilter.
    AddAllInputParams(nullptr, nullptr);
    AddAllInputCustomProperties(nullptr, nullptr);
    AddAllOutputParams(nullptr, nullptr);
    AddAllOutputCurves(nullptr, nullptr);
    AddFilter(master, true);
    AddInputParam(CStereoMixerChannel::InputGain, nullptr);
    AddInputParam(CStereoMixerChannel::InputSpread, &MasterSpreadInfo());
    AddInputParam(CStereoMixerChannel::InputResetMax, nullptr);
    AddAllOutputParams(nullptr, nullptr);
    AddFilter(analyzer, true);
    AddSwitch("Analysis", true);
    // Curves 0 and 2 are exposed, one for each channel; curve 1 is left out.
    AddOutputCurve(0, nullptr);
    AddOutputCurve(2, nullptr);
    SetProcessInfo(*core->GetIOConfigurations());
    // The master's two meter lanes fill the vector the bands' fourteen leave open.
    core->SetMetersSteppedByOwner(true);
    master->SetMetersDeferred(true);
}

void CStereoZeltoMixer::RunPendingMeters() noexcept
{
    constexpr int32_t MaxMembers = 16;
    CStereoMixerChannel* group[MaxMembers];
    int32_t n = 0;
    // Stops at fifteen bands so that the master always finds a free entry: with seven bands, they
    // take entries 0 to 6 and the master entry 7.
    for (int32_t b = 0; b < core->GetBandsCount() && n < MaxMembers - 1; ++b)
        group[n++] = &core->GetChannel(b);
    group[n++] = master;
    CStereoMixerChannel::RunPendingMeters(group, n);
}

void CStereoZeltoMixer::Process(const CProcessContext& context) noexcept
{
    CFilterChain::Process(context);
    RunPendingMeters();
}

bool CStereoZeltoMixer::ProcessSilence(const CProcessContext& context) noexcept
{
    // The chain's answer is kept while the meters step, because the levels recorded during this
    // call must be consumed before returning.
    const bool result = CFilterChain::ProcessSilence(context);
    RunPendingMeters();
    return result;
}

IFilter* CStereoZeltoMixer::CreateInstance() noexcept
{
    // Running out of memory becomes a null result, as no exception may leave a noexcept function.
    try {
        return new CStereoZeltoMixer();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

IFilter* CStereoZeltoMixer::Clone() const
{
    try {
        return new CStereoZeltoMixer(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace PluginsFilters
