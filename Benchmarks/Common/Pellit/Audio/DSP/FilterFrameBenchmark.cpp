#include <benchmark/benchmark.h>

#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"

using namespace Pellit::Audio::DSP;

namespace {

// A leaf filter with a number of parameters and no processing of its own: what the frame costs.
class CIdleFilter : public CBaseCoreDSPFilter
{
public:
    explicit CIdleFilter(int32_t params, int32_t tail = 0) : processInfo(2, 2, nullptr, nullptr)
    {
        inputParams.SetCount(params);
        tailLength = tail;
    }
    IFilter* Clone() const override { return new CIdleFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info;
        return info;
    }
    const IProcessInfo* GetIOConfigurations() const override { return &processInfo; }

    CProcessInfo processInfo;
};

// Two channels of an interleaved host buffer, as the format adapter views them.
struct Interleaved
{
    explicit Interleaved(int32_t frames)
        : memory(static_cast<size_t>(frames) * 2, 0.25f),
          left(memory.data(), frames * 2, 0, 2, false),
          right(memory.data(), frames * 2, 1, 2, false)
    {}
    std::vector<float> memory;
    CAudioStream left;
    CAudioStream right;
};

void BM_CopyInterleavedToDynamic(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    Interleaved host(frames);
    CDynamicAudioStream work;
    work.samples.SetCount(frames);
    for (auto _ : state) {
        AudioStreamCopy(host.right, work, frames);
        benchmark::DoNotOptimize(work.samples.data);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_CopyInterleavedToDynamic)->Arg(64)->Arg(512)->Arg(4096);

void BM_CrossFadeStereo(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    Interleaved a(frames), b(frames), out(frames);
    CAudioStream aItems[] = {a.left, a.right}, bItems[] = {b.left, b.right}, outItems[] = {out.left, out.right};
    CAudioStreams va(2, aItems, false), vb(2, bItems, false), vo(2, outItems, false);
    for (auto _ : state) {
        float gain = 0.0f;
        benchmark::DoNotOptimize(AudioStreamsCrossFade(va, vb, vo, frames, gain, 1.0f / 4096, -1));
    }
    state.SetItemsProcessed(state.iterations() * frames * 2);
}
BENCHMARK(BM_CrossFadeStereo)->Arg(512);

// The saving of the silent-block rule: a filter whose tail is over costs a clear per block.
void BM_ProcessSilence(benchmark::State& state)
{
    // Tail -1 runs on silence every block; tail 0 skips every block.
    CIdleFilter filter(8, state.range(0) != 0 ? 0 : -1);
    filter.Init(44100.0, CFilterInitSettings{});
    Interleaved host(512);
    CAudioStream items[] = {host.left, host.right};
    CAudioStreams outputs(2, items, false);
    CProcessContext context;
    context.outputs = &outputs;
    context.framesCount = 512;
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ProcessSilence(context));
}
BENCHMARK(BM_ProcessSilence)->Arg(0)->Arg(1);

// One block's variation cycle over a filter's inputs: ComputeVariations, then CommitChanges.
void BM_VariationsCycle(benchmark::State& state)
{
    const auto params = static_cast<int32_t>(state.range(0));
    CIdleFilter filter(params);
    CFilterPropertiesVariations variations;
    variations.Configure(filter, 2);
    variations.ResetToDefaults(filter, 2);
    double v = 0.0;
    for (auto _ : state) {
        variations.GetEnd().SetChangedParam(params / 2, v += 0.001);
        variations.ComputeVariations(512);
        variations.CommitChanges();
    }
}
BENCHMARK(BM_VariationsCycle)->Arg(8)->Arg(128);

} // namespace
