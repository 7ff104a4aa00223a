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
    using CProcessContext = Pellit::Audio::DSP::CProcessContext;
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

    // The chain, then every band meter and the output meter stepped together. Audio thread.
    void Process(const CProcessContext& context) noexcept override;
    bool ProcessSilence(const CProcessContext& context) noexcept override;

    // Grouped (the default), the band meters and the output meter record their levels and step
    // together as vector lanes once the block has run; else each steps where it runs. Same results.
    // Audio thread.
    void SetMetersGrouped(bool grouped) noexcept;

    CCore& GetCore() noexcept { return *core; }
    const Pellit::Audio::DSP::Filters::CPeakMeter& GetOutputMeter() const noexcept { return *meter; }

private:
    void SetUp();
    void RunPendingMeters() noexcept;

    CCore* core;
    Pellit::Audio::DSP::Filters::CSpectrumAnalyzer* analyzer;
    Pellit::Audio::DSP::Filters::CGain* gain;
    Pellit::Audio::DSP::Filters::CPeakMeter* meter;
};

} // namespace PluginsFilters
