// Per-sample paths of the leaf filters and the latency delay line, per block of 64 and 512 frames.
// Items are frames, so the figures read as frames per second. Run by hand; compare before and after.
#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/Gain.h"
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"
#include "Common/Pellit/Audio/DSP/PeakMeter.h"
#include "Common/Pellit/Audio/DSP/SpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Pellit::Audio::DSP;
using namespace Pellit::Audio::DSP::Filters;

namespace {

// channels x frames of a quiet sine, with a vector of streams over them.
class CBlock
{
public:
    CBlock(int32_t channels, int32_t frames)
        : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames))),
          pointers(channels)
    {
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t t = 0; t < frames; ++t)
                data[c][t] = 0.5f * static_cast<float>(std::sin(0.01 * (t + 37 * c)));
            pointers[c] = data[c].data();
        }
        streams = std::make_unique<CAudioStreams>(pointers.data(), channels);
        streams->SetBuffers(pointers.data(), frames);
    }

    CAudioStreams& Streams() { return *streams; }

private:
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    std::unique_ptr<CAudioStreams> streams;
};

CProcessContext Context(CBlock& in, IAudioStreams& out, int32_t frames)
{
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out;
    context.framesCount = frames;
    return context;
}

void SetItems(benchmark::State& state, int32_t frames)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}

// The gain following one variation row: a ramp of 0.01 dB per sample, reapplied every block.
void BM_GainRamp(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    CGain::CSettings settings;
    settings.channels = 2;
    CGain gain(settings);
    gain.Init(44100.0, CFilterInitSettings{});
    CFilterPropertiesVariations variations;
    variations.ResetToDefaults(gain, 2);
    variations.GetEnd().SetChangedParam(0, 0.01 * frames);
    variations.ComputeVariations(frames);
    CBlock in(2, frames), out(2, frames);
    CProcessContext context = Context(in, out.Streams(), frames);
    context.variations = &variations;
    for (auto _ : state) {
        gain.Process(context);
        benchmark::ClobberMemory();
    }
    SetItems(state, frames);
}

void BM_PeakMeter(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    CPeakMeter::CSettings settings;
    settings.channels = 2;
    CPeakMeter meter(settings);
    meter.Init(44100.0, CFilterInitSettings{});
    CBlock in(2, frames);
    CEmptyStreams none(0, frames);
    const CProcessContext context = Context(in, none, frames);
    for (auto _ : state) {
        meter.Process(context);
        benchmark::DoNotOptimize(meter.GetChannelState(0).level);
    }
    SetItems(state, frames);
}

void BM_LatencyDelay(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    CLatencyDelay delay(2);
    delay.Init(512, 2);
    delay.SetDelay(300);
    CBlock in(2, frames), out(2, frames);
    const CProcessContext context = Context(in, out.Streams(), frames);
    for (auto _ : state) {
        delay.Process(context);
        benchmark::ClobberMemory();
    }
    SetItems(state, frames);
}

// The default analyser (N = 2048, one slot): windowing per sample and one transform per 2048.
void BM_SpectrumAnalyzer(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    CSpectrumAnalyzer::CSettings settings;
    settings.phase = 0.0;
    CSpectrumAnalyzer analyzer(settings);
    analyzer.Init(44100.0, CFilterInitSettings{});
    CBlock in(1, frames);
    CEmptyStreams none(0, frames);
    const CProcessContext context = Context(in, none, frames);
    for (auto _ : state) {
        analyzer.Process(context);
        benchmark::ClobberMemory();
    }
    SetItems(state, frames);
}

} // namespace

// The check a hosted slot makes of its outputs after every block (stereo, clean signal: the whole
// block is read).
void BM_HostedOutputCheck(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    CBlock block(2, frames);
    for (auto _ : state) {
        const bool within = AudioStreamsAreWithin(block.Streams(), 65536.0f, frames);
        benchmark::DoNotOptimize(within);
    }
    SetItems(state, frames);
}

BENCHMARK(BM_HostedOutputCheck)->Arg(64)->Arg(512);
BENCHMARK(BM_GainRamp)->Arg(64)->Arg(512);
BENCHMARK(BM_PeakMeter)->Arg(64)->Arg(512);
BENCHMARK(BM_LatencyDelay)->Arg(64)->Arg(512);
BENCHMARK(BM_SpectrumAnalyzer)->Arg(64)->Arg(512);
