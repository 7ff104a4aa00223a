// The multiband core (and, when built, the whole product chain) per frame: 1, 4 and 7 bands, slopes
// 4 and 16, blocks of 32, 512 and 4096 frames at 44.1 kHz, with the six crossover frequencies still
// (automated 0), under linear automation (1) or jumping before every block (2, each jump handed over
// from one split to the other). Counter "per_frame" is the time per sample frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/ZeltoMixer.h"
#include "PluginsFilters/ZeltoMixerCore.h"

namespace {

using namespace Pellit::Audio::DSP;
using CCore = PluginsFilters::TZeltoMixerCore<PluginsFilters::CMixerChannel>;

struct CBench
{
    CBench(IFilter& filter, int32_t frames, int32_t bands, int32_t slope, int32_t n)
        : filter(filter),
          frames(frames),
          input(static_cast<size_t>(frames)),
          output(static_cast<size_t>(frames))
    {
        CFilterInitSettings settings;
        settings.maxBlockSize = frames;
        settings.ioConfigurationIndex = 1;
        filter.Init(44100.0, settings);
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        for (float& x : input)
            x = d(rng);
        values.SetDefaultsFrom(filter);
        values.SetChangedParam(CMultibandIndices::Bands, bands);
        for (int32_t c = 0; c < 6; ++c)
            values.SetChangedParam(CMultibandIndices::Slope(n, c), slope);
        filter.SetParamsValues(values);
        variations.Configure(filter, 2);
        variations.GetStart().CopyFrom(values);
        variations.GetEnd().CopyFrom(values);
        float* in[1] = {input.data()};
        float* out[1] = {output.data()};
        inputs.SetBuffers(in, frames);
        outputs.SetBuffers(out, frames);
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.framesCount = frames;
    }

    // Every Freq moves linearly, up one block and down the next.
    void Automate(int32_t n)
    {
        variations.CommitChanges();
        up = !up;
        for (int32_t c = 0; c < 6; ++c) {
            const double f0 = variations.GetStart().GetParamsValues().GetValue(CMultibandIndices::Frequency(n, c));
            variations.GetEnd().SetChangedParam(CMultibandIndices::Frequency(n, c), up ? f0 * 1.01 : f0 / 1.01);
        }
        variations.ComputeVariations(frames);
        context.variations = &variations;
    }

    // Every Freq jumps by half an octave, up before one block and down before the next.
    void Jump(int32_t n)
    {
        up = !up;
        for (int32_t c = 0; c < 6; ++c) {
            const double f = values.GetParamsValues().GetValue(CMultibandIndices::Frequency(n, c));
            values.SetChangedParam(CMultibandIndices::Frequency(n, c), up ? f * M_SQRT2 : f / M_SQRT2);
        }
        filter.SetParamsValues(values);
        values.ClearAllDirty();
    }

    IFilter& filter;
    int32_t frames;
    std::vector<float> input;
    std::vector<float> output;
    CFilterProperties values;
    CFilterPropertiesVariations variations;
    CAudioStreams inputs{1};
    CAudioStreams outputs{1};
    CProcessContext context;
    bool up = false;
};

void Run(benchmark::State& state, IFilter& filter, int32_t n)
{
    const int32_t bands = static_cast<int32_t>(state.range(0));
    const int32_t slope = static_cast<int32_t>(state.range(1));
    const int32_t frames = static_cast<int32_t>(state.range(2));
    const int64_t automated = state.range(3);
    CBench bench(filter, frames, bands, slope, n);
    for (auto _ : state) {
        if (automated == 1)
            bench.Automate(n);
        else if (automated == 2)
            bench.Jump(n);
        filter.Process(bench.context);
        benchmark::DoNotOptimize(bench.output.data());
    }
    // Seconds per frame, printed with its prefix ("150n" is 150 ns).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Core(benchmark::State& state)
{
    CCore core(PluginsFilters::ProductCoreConfig());
    Run(state, core, core.GetChannelParamsCount());
}

// The same core forced onto the straightforward per-sample form of the crossovers.
void BM_CorePerSampleForm(benchmark::State& state)
{
    CCore core(PluginsFilters::ProductCoreConfig());
    core.GetCrossovers().SetUseFastKernels(false);
    Run(state, core, core.GetChannelParamsCount());
}

// The whole product chain: core, output gain, output meter, spectrum analyser.
void BM_Chain(benchmark::State& state)
{
    PluginsFilters::CZeltoMixer mixer;
    Run(state, mixer, mixer.GetCore().GetChannelParamsCount());
}

void Grid(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bands", "slope", "frames", "automated"});
    for (int64_t bands : {1, 4, 7})
        for (int64_t slope : {4, 16})
            for (int64_t frames : {32, 512, 4096})
                for (int64_t automated : {0, 1, 2})
                    b->Args({bands, slope, frames, automated});
}

} // namespace

BENCHMARK(BM_Core)->Apply(Grid);
BENCHMARK(BM_Chain)->Apply(Grid);
BENCHMARK(BM_CorePerSampleForm)
    ->ArgNames({"bands", "slope", "frames", "automated"})
    ->Args({7, 16, 512, 0})
    ->Args({7, 16, 512, 1});
