// The stereo multiband core and the whole stereo chain per frame: 1, 4 and 7 bands, slopes 4 and 16,
// blocks of 32, 512 and 4096 frames at 44.1 kHz, with parameters still or under linear automation
// (the six crossover frequencies, and every band's gain, spread and pan). The mono chain runs in the
// same program, so that the two compare within one run. Counter "per_frame" is the time per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"
#include "PluginsFilters/ZeltoMixer.h"

namespace {

using namespace Pellit::Audio::DSP;

struct CBench
{
    CBench(IFilter& filter, int32_t channels, int32_t frames, int32_t bands, int32_t slope, int32_t n)
        : filter(filter),
          channels(channels),
          frames(frames),
          inputs(channels),
          outputs(channels)
    {
        CFilterInitSettings settings;
        settings.maxBlockSize = frames;
        settings.ioConfigurationIndex = 1;
        filter.Init(44100.0, settings);
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        input.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
        output = input;
        for (auto& channel : input)
            for (float& x : channel)
                x = d(rng);
        values.SetDefaultsFrom(filter);
        values.SetChangedParam(CMultibandIndices::Bands, bands);
        for (int32_t c = 0; c < 6; ++c)
            values.SetChangedParam(CMultibandIndices::Slope(n, c), slope);
        filter.SetParamsValues(values);
        variations.Configure(filter, 2);
        variations.GetStart().CopyFrom(values);
        variations.GetEnd().CopyFrom(values);
        std::vector<float*> in, out;
        for (int32_t c = 0; c < channels; ++c) {
            in.push_back(input[static_cast<size_t>(c)].data());
            out.push_back(output[static_cast<size_t>(c)].data());
        }
        inputs.SetBuffers(in.data(), frames);
        outputs.SetBuffers(out.data(), frames);
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.framesCount = frames;
        // The band parameters automated with the frequencies: every one the channel has.
        const IConstParamInfos& info = filter.GetInputParamsInfo();
        for (int32_t i = 0; i < info.GetCount(); ++i) {
            const char* name = info.GetItem(i)->GetName();
            if (name[0] == 'B' &&
                (std::strstr(name, " Gain") || std::strstr(name, " Spread") || std::strstr(name, " Pan")))
                automated.push_back(i);
        }
        for (int32_t c = 0; c < 6; ++c)
            automated.push_back(CMultibandIndices::Frequency(n, c));
    }

    // Every automated value moves linearly, up one block and down the next.
    void Automate()
    {
        variations.CommitChanges();
        up = !up;
        for (int32_t index : automated) {
            const double v0 = variations.GetStart().GetParamsValues().GetValue(index);
            const bool frequency = v0 >= 20.0;
            const double v1 = frequency ? (up ? v0 * 1.01 : v0 / 1.01) : (up ? v0 + 1.0 : v0 - 1.0);
            variations.GetEnd().SetChangedParam(index, v1);
        }
        variations.ComputeVariations(frames);
        context.variations = &variations;
    }

    IFilter& filter;
    int32_t channels;
    int32_t frames;
    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    std::vector<int32_t> automated;
    CFilterProperties values;
    CFilterPropertiesVariations variations;
    CAudioStreams inputs;
    CAudioStreams outputs;
    CProcessContext context;
    bool up = false;
};

void Run(benchmark::State& state, IFilter& filter, int32_t channels, int32_t n)
{
    const int32_t bands = static_cast<int32_t>(state.range(0));
    const int32_t slope = static_cast<int32_t>(state.range(1));
    const int32_t frames = static_cast<int32_t>(state.range(2));
    const bool automated = state.range(3) != 0;
    CBench bench(filter, channels, frames, bands, slope, n);
    for (auto _ : state) {
        if (automated)
            bench.Automate();
        filter.Process(bench.context);
        benchmark::DoNotOptimize(bench.output[0].data());
    }
    // Seconds per frame, printed with its prefix ("150n" is 150 ns).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StereoCore(benchmark::State& state)
{
    PluginsFilters::CStereoZeltoMixer::CCore core(PluginsFilters::StereoCoreConfig());
    Run(state, core, 2, core.GetChannelParamsCount());
}

// The same core forced onto the straightforward per-sample form of the crossovers.
void BM_StereoCorePerSampleForm(benchmark::State& state)
{
    PluginsFilters::CStereoZeltoMixer::CCore core(PluginsFilters::StereoCoreConfig());
    core.GetCrossovers().SetUseFastKernels(false);
    Run(state, core, 2, core.GetChannelParamsCount());
}

// The whole stereo chain: core, master channel, two-channel analyser.
void BM_StereoChain(benchmark::State& state)
{
    PluginsFilters::CStereoZeltoMixer mixer;
    Run(state, mixer, 2, mixer.GetCore().GetChannelParamsCount());
}

// The mono chain, for the ratio within one run.
void BM_MonoChain(benchmark::State& state)
{
    PluginsFilters::CZeltoMixer mixer;
    Run(state, mixer, 1, mixer.GetCore().GetChannelParamsCount());
}

void Grid(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bands", "slope", "frames", "automated"});
    for (int64_t bands : {1, 4, 7})
        for (int64_t slope : {4, 16})
            for (int64_t frames : {32, 512, 4096})
                for (int64_t automated : {0, 1})
                    b->Args({bands, slope, frames, automated});
}

} // namespace

BENCHMARK(BM_StereoCore)->Apply(Grid);
BENCHMARK(BM_StereoChain)->Apply(Grid);
BENCHMARK(BM_MonoChain)
    ->ArgNames({"bands", "slope", "frames", "automated"})
    ->Args({7, 16, 512, 0})
    ->Args({7, 16, 512, 1});
BENCHMARK(BM_StereoCorePerSampleForm)->ArgNames({"bands", "slope", "frames", "automated"})->Args({7, 16, 512, 0});
