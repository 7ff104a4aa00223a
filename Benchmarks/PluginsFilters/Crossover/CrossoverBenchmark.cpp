// One crossover of a bank per frame, as the multiband core runs it once per crossover and block: the
// split alone (the first crossover) or the split with the compensation of the accumulated output
// fused in (every later one), slopes 4, 8 and 16, blocks of 32, 512 and 4096 frames at 44.1 kHz, in
// the vector kernels and in the per-sample form; and the split while the cut-off ramps, slopes 3, 4 and
// 16. It isolates the crossover passes from the channels, meters and analyser of the chain. Counter
// "per_frame" is the time per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "PluginsFilters/Crossover/BandCrossover.h"
#include "PluginsFilters/Crossover/CrossoverBank.h"

namespace {

using namespace Pellit::Audio::DSP::Crossover;

void RunSplit(benchmark::State& state, bool fast)
{
    const int32_t order = static_cast<int32_t>(state.range(0));
    const int32_t frames = static_cast<int32_t>(state.range(1));
    const bool fused = state.range(2) != 0;
    CCrossoverBank bank(1, 16, 3);
    bank.SetCrossoverCount(3);
    for (int32_t c = 0; c < 2; ++c) {
        bank.SetCrossoverOrder(c, order);
        bank.ComputeCoefficients(c, 2.0 * M_PI * 300.0 * (c + 1) / 44100.0);
    }
    bank.SetUseFastKernels(fast);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    const size_t n = static_cast<size_t>(frames);
    std::vector<float> remainder(n), accumulator(n), band(n), rest(n);
    std::vector<double> compensated(n);
    for (size_t s = 0; s < n; ++s) {
        remainder[s] = d(rng);
        accumulator[s] = d(rng);
    }
    // The second crossover takes the accumulator; the first has no compensation.
    const int32_t c = fused ? 1 : 0;
    for (auto _ : state) {
        bank.Split(c, 0, remainder.data(), 1, band.data(), 1, rest.data(), 1, frames,
                   fused ? accumulator.data() : nullptr, 1, fused ? compensated.data() : nullptr);
        benchmark::DoNotOptimize(band.data());
        benchmark::DoNotOptimize(rest.data());
        benchmark::DoNotOptimize(compensated.data());
    }
    // Seconds per frame, printed with its prefix ("20n" is 20 ns).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The split of one crossover whose cut-off ramps linearly over each block, up one block and down the next.
void RunSplitRamp(benchmark::State& state, bool fast)
{
    const int32_t order = static_cast<int32_t>(state.range(0));
    const int32_t frames = static_cast<int32_t>(state.range(1));
    CCrossoverBank bank(1, 16, 2);
    bank.SetCrossoverCount(2);
    bank.SetCrossoverOrder(0, order);
    const double w0 = 2.0 * M_PI * 1000.0 / 44100.0;
    bank.ComputeCoefficients(0, w0);
    bank.SetUseFastKernels(fast);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    const size_t n = static_cast<size_t>(frames);
    std::vector<float> input(n), remainder(n), band(n);
    for (float& x : input)
        x = d(rng);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        double w = w0;
        double d1 = (up ? 0.01 : -0.01) * w0 / frames;
        double d2 = 0.0;
        std::copy(input.begin(), input.end(), remainder.begin());
        bank.SplitRamp(0, 0, remainder.data(), band.data(), frames, &w, &d1, &d2, 2);
        bank.ComputeCoefficients(0, w0);
        benchmark::DoNotOptimize(band.data());
        benchmark::DoNotOptimize(remainder.data());
    }
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CrossoverSplit(benchmark::State& state) { RunSplit(state, true); }

void BM_CrossoverSplitRamp(benchmark::State& state) { RunSplitRamp(state, true); }

void BM_CrossoverSplitPerSampleForm(benchmark::State& state) { RunSplit(state, false); }

void Grid(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"slope", "frames", "fused"});
    for (int64_t slope : {4, 8, 16})
        for (int64_t frames : {32, 512, 4096})
            for (int64_t fused : {0, 1})
                b->Args({slope, frames, fused});
}

} // namespace

BENCHMARK(BM_CrossoverSplit)->Apply(Grid);
BENCHMARK(BM_CrossoverSplitRamp)->ArgNames({"slope", "frames"})->ArgsProduct({{3, 4, 16}, {512, 4096}});
BENCHMARK(BM_CrossoverSplitPerSampleForm)
    ->ArgNames({"slope", "frames", "fused"})
    ->Args({16, 512, 0})
    ->Args({16, 512, 1});
