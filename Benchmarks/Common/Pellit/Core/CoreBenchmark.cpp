/*
 * Times three small building blocks: a string growing by single characters, a vector switching
 * between two sizes, and a ring buffer used as a delay. Each benchmark makes its own data, so none
 * depends on another having run.
 */
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Containers/CircularBuffer.h"
#include "Common/Pellit/Core/DynamicVector.h"

#include <benchmark/benchmark.h>

using namespace Pellit::Core;

namespace {

void AppendCharacters(benchmark::State& state)
{
    for (auto _ : state) {
        CCharString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.Append("x", 1);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendCharacters)->Arg(16)->Arg(1024);

// Per-block resizing of a sample buffer at an unchanged capacity must cost no allocation.
void SetCountSameCapacity(benchmark::State& state)
{
    TDynamicVector<float, CStepGrowthStrategy, TMemoryCopier<float>> v(512);
    int32_t n = 0;
    for (auto _ : state) {
        // The low bit of n makes the count alternate between 511 and 512, never above the 512
        // given at construction.
        v.SetCount(511 + (n++ & 1), false);
        benchmark::DoNotOptimize(v.data);
    }
}
BENCHMARK(SetCountSameCapacity);

void DelayLine(benchmark::State& state)
{
    TCircularBuffer<float> ring(1024);
    for (int32_t i = 0; i < ring.size; ++i)
        ring.data[i] = 0.0f;
    float buffer[512] = {};
    const int32_t delay = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        for (float& sample : buffer) {
            // Position marks the newest sample, and the read comes before the write, so a delay of
            // 1 returns the sample stored one step earlier. The mask wraps negative indices: with
            // a mask of 1023, position 0 and delay 700 give -699, which becomes 325.
            const float out = ring.data[(ring.position - delay + 1) & ring.mask];
            ring.position = (ring.position + 1) & ring.mask;
            ring.data[ring.position] = sample;
            sample = out;
        }
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(DelayLine)->Arg(1)->Arg(700);

} // namespace
