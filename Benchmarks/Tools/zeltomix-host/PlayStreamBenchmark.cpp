// The mono module at 48 kHz, 7 bands, one period per iteration: pushed plainly through the filter's pins
// (BM_FilterPush) and rendered as the sound device's thread renders it (BM_PlayRender: the period taken
// from the read-ahead ring, converted, pushed, its output decoded, scanned for the tail and queued). The
// reader thread keeps the ring filled from a looping file. Arguments: frames per period.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayStream.h"
#include "PluginsFilters/Product.h"
#include "StreamPhases.h"

namespace {

using namespace ZeltomixHost;

constexpr int kRate = 48000;
const CPinFormat kFloat = {WAVE_FORMAT_IEEE_FLOAT, 32, "float"};

// The module loaded and connected with blocks of `frames`, 7 bands, running.
void Load(CLoaded& l, long frames, COutputFormat& output)
{
    std::string error;
    PluginsFilters::GetFilterClassId(l.clsid);
    if (!l.module.Load(ZM_DX_MONO_MODULE, &error) || FAILED(l.host.CreateFilter(l.module, l.clsid)))
        std::abort();
    l.pin = &kFloat;
    DirectShowHost::CAudioFormat format;
    format.channels = 1;
    format.rate = kRate;
    format.tag = kFloat.tag;
    format.bits = kFloat.bits;
    if (FAILED(l.host.Connect(format, frames)))
        std::abort();
    l.host.MediaParams()->SetParam(static_cast<DWORD>(l.host.FindParam("Bands")), 1.0f);
    if (!ReadOutputFormat(l.host, output, error) || FAILED(l.host.Pause()) || FAILED(l.host.Run()))
        std::abort();
}

std::vector<float> Noise(size_t n)
{
    std::vector<float> s(n);
    uint32_t x = 12345;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        v = 0.25f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

void BM_FilterPush(benchmark::State& state)
{
    const auto frames = static_cast<long>(state.range(0));
    CLoaded l;
    COutputFormat output;
    Load(l, frames, output);
    l.host.ReserveOutput(static_cast<size_t>(frames) * 8);
    const auto input = Noise(static_cast<size_t>(frames));
    for (auto _ : state) {
        l.host.Push(input.data(), static_cast<LONG>(frames));
        benchmark::DoNotOptimize(l.host.Output().data());
        l.host.ClearOutput();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_PlayRender(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zm-play-bench-" + std::to_string(::getpid()) + ".wav")).string();
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = kRate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        const auto samples = Noise(10 * kRate);
        sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
    }
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    std::filesystem::remove(path);
    {
        CLoaded l;
        COutputFormat output;
        Load(l, frames, output);
        CPlaySettings settings;
        settings.rate = kRate;
        settings.period = frames;
        settings.loop = true;
        CPlayStream stream(in, l, output, settings);
        stream.StartReading();
        std::vector<float> out(frames);
        for (auto _ : state) {
            stream.Render(out.data(), frames);
            benchmark::DoNotOptimize(out.data());
        }
        state.counters["late"] = static_cast<double>(stream.LateBlocks());
        state.SetItemsProcessed(state.iterations() * frames);
    }
    sf_close(in);
}

BENCHMARK(BM_FilterPush)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_PlayRender)->Arg(64)->Arg(256)->Arg(1024);

} // namespace
