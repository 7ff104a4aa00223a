// The mono module streaming as a host runs it: 32-bit float blocks of 512 frames at 44.1 kHz pushed
// through the filter's pins, 7 bands at slope 16, the six crossover frequencies still (automated 0), each
// under one linear envelope segment across the whole run (1) or each sent a linear segment for every
// block just ahead of it, up one block and down the next, as hosts that stream their automation do (2).
// Beside the product benchmarks' chain it shows what the pins, the processor and the media parameters add.
// Counter "per_frame" is the time per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/FloatOutput.h"

namespace {

constexpr LONG Frames = 512;
constexpr DWORD Rate = 44100;
constexpr REFERENCE_TIME Second = 10000000;

DirectShowHost::CModule& Module()
{
    static DirectShowHost::CModule module;
    if (!module.IsLoaded() && !module.Load(ZM_DX_MONO_MODULE, nullptr))
        std::abort();
    return module;
}

DWORD Param(DirectShowHost::CFilterHost& host, const std::string& label)
{
    const LONG index = host.FindParam(label);
    if (index < 0)
        std::abort();
    return static_cast<DWORD>(index);
}

// Connects the host for float blocks of up to `frames` and runs it; the noise it returns is the input.
std::vector<float> ConnectAndRun(DirectShowHost::CFilterHost& host, WORD channels, LONG frames)
{
    if (host.Connect(ZMTest::FloatFormat(channels, Rate), frames) != S_OK || host.Run() != S_OK)
        std::abort();
    return ZMTest::Noise(static_cast<size_t>(frames) * channels, 1, 0.5f);
}

// Pushes `input` in blocks of `frames` for every iteration, `beforeBlock` first, then stops the host and
// counts the frames.
template <class F>
void Stream(benchmark::State& state, DirectShowHost::CFilterHost& host, const std::vector<float>& input, LONG frames,
            F&& beforeBlock)
{
    for (auto _ : state) {
        beforeBlock();
        host.Push(input.data(), frames);
        benchmark::DoNotOptimize(host.Output().data());
        host.ClearOutput();
    }
    host.Stop();
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DXMono(benchmark::State& state)
{
    const int64_t automation = state.range(0);
    DirectShowHost::CFilterHost host;
    CLSID clsid{};
    PluginsFilters::GetFilterClassId(clsid);
    if (host.CreateFilter(Module(), clsid) != S_OK)
        std::abort();
    IMediaParams* params = host.MediaParams();
    // Positions: 1 is the largest band count and the steepest slope.
    params->SetParam(Param(host, "Bands"), 1.0f);
    std::vector<DWORD> frequencies;
    std::vector<MP_DATA> starts;
    for (int c = 1; c <= 6; ++c) {
        const std::string pair = std::to_string(c) + "-" + std::to_string(c + 1);
        params->SetParam(Param(host, "Slope " + pair), 1.0f);
        frequencies.push_back(Param(host, "Freq " + pair));
        MP_DATA value = 0.0f;
        params->GetParam(frequencies.back(), &value);
        starts.push_back(value);
    }
    const std::vector<float> input = ConnectAndRun(host, 1, Frames);
    if (automation == 1)
        for (size_t c = 0; c < frequencies.size(); ++c) {
            // An hour, rising by a fifth of the range at most.
            MP_ENVELOPE_SEGMENT s{0, 3600 * Second, starts[c], std::min(starts[c] + 0.2f, 1.0f), MP_CURVE_LINEAR, 0};
            params->AddEnvelope(frequencies[c], 1, &s);
        }
    bool up = false;
    Stream(state, host, input, Frames, [&] {
        if (automation != 2)
            return;
        up = !up;
        const REFERENCE_TIME start = host.FramesPushed() * Second / Rate;
        const REFERENCE_TIME end = (host.FramesPushed() + Frames) * Second / Rate;
        for (size_t c = 0; c < frequencies.size(); ++c) {
            const MP_DATA low = starts[c], high = std::min(starts[c] + 0.01f, 1.0f);
            MP_ENVELOPE_SEGMENT s{start, end, up ? low : high, up ? high : low, MP_CURVE_LINEAR, 0};
            params->AddEnvelope(frequencies[c], 1, &s);
        }
    });
}

} // namespace

BENCHMARK(BM_DXMono)->ArgName("automated")->Arg(0)->Arg(1)->Arg(2);

namespace {

DirectShowHost::CModule& StereoModule()
{
    static DirectShowHost::CModule module;
    if (!module.IsLoaded() && !module.Load(ZM_DX_STEREO_MODULE, nullptr))
        std::abort();
    return module;
}

// The stereo module at its default preset, fed blocks of the given frames as the live editor streams:
// what a block costs beside its DSP shows as the difference between the block sizes' per_frame.
void BM_DXStereo(benchmark::State& state)
{
    const auto frames = static_cast<LONG>(state.range(0));
    DirectShowHost::CFilterHost host;
    CLSID clsid{};
    PluginsFilters::Stereo::GetFilterClassId(clsid);
    if (host.CreateFilter(StereoModule(), clsid) != S_OK)
        std::abort();
    const std::vector<float> input = ConnectAndRun(host, 2, frames);
    Stream(state, host, input, frames, [] {});
}

} // namespace

BENCHMARK(BM_DXStereo)->ArgName("frames")->Arg(441)->Arg(882);
