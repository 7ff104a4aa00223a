#pragma once

#include "Common/Pellit/Audio/DSP/FilterChain.h"
#include "Common/Pellit/Audio/DSP/Gain.h"
#include "Common/Pellit/Audio/DSP/PeakMeter.h"
#include "Common/Pellit/Audio/DSP/SpectrumAnalyzer.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/ZeltoMixerCore.h"

namespace PluginsFilters {

// The product's top filter in the mono build: the multiband core, an output gain, an output peak
// meter and a spectrum analyser, run in that order. It shows every input and output of the core,
// then "Gain", "Max Peak Reset" and the analyser's "Analysis" switch, and the meter's three outputs.
class CZeltoMixer : public Pellit::Audio::DSP::CFilterChain
{
public:
    using IFilter = Pellit::Audio::DSP::IFilter;
    using CCore = TZeltoMixerCore<CMixerChannel>;

    CZeltoMixer();
    // The core, analyser and meter are copied; the output gain is built afresh.
    CZeltoMixer(const CZeltoMixer& other);
    ~CZeltoMixer() override = default;

    // A new filter for the host adapter; null when it cannot be made.
    static IFilter* CreateInstance() noexcept;

    IFilter* Clone() const override;
    // The longest member tail; -1 as soon as one member is endless.
    int32_t GetTailLength() const noexcept override;

    CCore& GetCore() noexcept { return *core; }

private:
    void SetUp();

    CCore* core;
    Pellit::Audio::DSP::Filters::CSpectrumAnalyzer* analyzer;
    Pellit::Audio::DSP::Filters::CGain* gain;
    Pellit::Audio::DSP::Filters::CPeakMeter* meter;
};

} // namespace PluginsFilters
