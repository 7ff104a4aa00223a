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
        if (t == -1)
            return -1;
        tail = std::max(tail, t);
    }
    return tail;
}

} // namespace PluginsFilters
