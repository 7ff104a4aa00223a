/*
 * Drives one mixer core through tests block by block and keeps its parameter values alongside. The
 * constructor initialises the core and takes the defaults from it; later changes collect in the
 * values until they are applied. Single blocks and whole signals go through the same core, so a
 * test's calls act on it in sequence. A separate helper measures one frequency of a signal.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/ZeltoMixerCore.h"

namespace ZMTest {

using Pellit::Audio::DSP::CMultibandIndices;

// A core of the product's configuration driven block by block, with its input values at hand.
template <class Channel = PluginsFilters::CMixerChannel>
struct TCoreRig
{
    using Core = PluginsFilters::TZeltoMixerCore<Channel>;

    explicit TCoreRig(int32_t maxBlock = 512, int32_t configuration = 1, double rate = 44100.0)
        : core(std::make_unique<Core>(PluginsFilters::ProductCoreConfig()))
    {
        Pellit::Audio::DSP::CFilterInitSettings settings;
        settings.maxBlockSize = maxBlock;
        settings.ioConfigurationIndex = configuration;
        core->Init(rate, settings);
        // Defaults can be read only once the core exists. Handing them back and clearing the dirty
        // marks leaves just later changes marked for the next Apply.
        values.SetDefaultsFrom(*core);
        core->SetParamsValues(values);
        values.ClearAllDirty();
    }

    int32_t N() const { return core->GetChannelParamsCount(); }
    // The core sees nothing of this until Apply, so several changes can go in together.
    void Set(int32_t index, double v) { values.SetChangedParam(index, v); }
    void Apply()
    {
        core->SetParamsValues(values);
        values.ClearAllDirty();
    }
    // Writes all six slopes whatever the band count, and its Apply also delivers any earlier
    // pending Set.
    void SetBands(int32_t bands, int32_t slope)
    {
        Set(CMultibandIndices::Bands, bands);
        for (int32_t c = 0; c < 6; ++c)
            Set(CMultibandIndices::Slope(N(), c), slope);
        Apply();
    }

    // One block; a second input (side chain) when given.
    void Block(const float* in, float* out, int32_t frames, const float* side = nullptr,
               const Pellit::Audio::DSP::IConstFilterPropertiesVariations* variations = nullptr, bool silent = false)
    {
        // Stream objects made once: a block allocates nothing here either.
        float* inputs[2] = {const_cast<float*>(in), const_cast<float*>(side)};
        float* outputs[1] = {out};
        Pellit::Audio::DSP::CAudioStreams& inStreams = side ? inTwo : inOne;
        inStreams.SetBuffers(inputs, frames);
        outOne.SetBuffers(outputs, frames);
        Pellit::Audio::DSP::CAudioStreams& outStreams = outOne;
        Pellit::Audio::DSP::CProcessContext context;
        context.inputs = &inStreams;
        context.outputs = &outStreams;
        context.framesCount = frames;
        context.variations = variations;
        if (silent)
            lastSilence = core->ProcessSilence(context);
        else
            core->Process(context);
    }

    // The block length must be positive, since it is the loop's step; an empty input returns an
    // empty output.
    std::vector<float> Run(const std::vector<float>& in, int32_t block)
    {
        std::vector<float> out(in.size());
        for (size_t s = 0; s < in.size(); s += static_cast<size_t>(block)) {
            // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and then
            // 488.
            const int32_t n = static_cast<int32_t>(std::min(in.size() - s, static_cast<size_t>(block)));
            Block(in.data() + s, out.data() + s, n);
        }
        return out;
    }

    std::unique_ptr<Core> core;
    Pellit::Audio::DSP::CFilterProperties values;
    // Written only by silent blocks; an ordinary block leaves the earlier result standing.
    bool lastSilence = false;
    Pellit::Audio::DSP::CAudioStreams inOne{1};
    Pellit::Audio::DSP::CAudioStreams inTwo{2};
    Pellit::Audio::DSP::CAudioStreams outOne{1};
};

using CCoreRig = TCoreRig<>;

// The sum is not divided by the length: a sine of amplitude 0.5 over 1000 samples, in whole cycles
// below Nyquist, gives a magnitude of 250.
inline std::complex<double> Dft(const std::vector<float>& x, double f, double rate)
{
    const double w = 2.0 * M_PI * f / rate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        sum += static_cast<double>(x[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}

} // namespace ZMTest
