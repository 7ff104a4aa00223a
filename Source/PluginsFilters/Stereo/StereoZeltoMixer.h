#pragma once

#include "Common/Pellit/Audio/DSP/FilterChain.h"
#include "Common/Pellit/Audio/DSP/SpectrumAnalyzer.h"
#include "PluginsFilters/Stereo/StereoMixerChannel.h"
#include "PluginsFilters/ZeltoMixerCore.h"

namespace PluginsFilters {

// The stereo build's configuration of the core: the product's, with the channel's curve 0 (gain) shown
// per band and its curves 1 and 2 (left and right with pan) summed into a left and a right total.
Pellit::Audio::DSP::CMultibandConfig StereoCoreConfig();

// The product's top filter in the stereo build: the stereo multiband core, a master stereo channel and
// a two-channel spectrum analyser, run in that order. It shows every input and output of the core,
// then the master's "Gain", its "Spread" narrowed to -100 % .. 0 %, its "Reset Max" and its six meters,
// the analyser's "Analysis" switch and both channels' instant spectra. The master is never panned and
// holds no plug-in: its "Pan", curves and slots stay hidden. The frame makes every call under its
// processing lock, blocks on the host's audio thread.
class CStereoZeltoMixer : public Pellit::Audio::DSP::CFilterChain
{
public:
    using IFilter = Pellit::Audio::DSP::IFilter;
    using CCore = TZeltoMixerCore<CStereoMixerChannel>;

    CStereoZeltoMixer();
    // The core and the analyser are copied; the master channel is built afresh.
    CStereoZeltoMixer(const CStereoZeltoMixer& other);
    ~CStereoZeltoMixer() override = default;

    // A new filter for the host adapter; null when it cannot be made. Any thread.
    static IFilter* CreateInstance() noexcept;

    IFilter* Clone() const override;
    // The members in order, then every channel's meters of the block stepped together. Audio thread.
    void Process(const Pellit::Audio::DSP::CProcessContext& context) noexcept override;
    bool ProcessSilence(const Pellit::Audio::DSP::CProcessContext& context) noexcept override;

    CCore& GetCore() noexcept { return *core; }
    CStereoMixerChannel& GetMaster() noexcept { return *master; }

private:
    void SetUp();
    // The band channels' and the master's pending meters, as one group. Audio thread.
    void RunPendingMeters() noexcept;

    CCore* core;
    CStereoMixerChannel* master;
    Pellit::Audio::DSP::Filters::CSpectrumAnalyzer* analyzer;
};

} // namespace PluginsFilters
