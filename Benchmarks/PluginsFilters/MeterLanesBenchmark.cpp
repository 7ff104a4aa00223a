// The band channels' meters stepped together, 4 to 16 lanes of 512 levels each at 44.1 kHz ballistics.
// Counter "per_frame" is the time per sample frame of all lanes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "PluginsFilters/ChannelParts.h"

namespace {

using namespace PluginsFilters::ChannelParts;

void BM_MeterLanes(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    constexpr int32_t Frames = 512;
    // The fixed seed repeats the same levels on every run, and as lanes fill in order, lane 0 gets
    // the same values at 4 lanes as at 16.
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> d(-0.5, 0.5);
    std::vector<std::vector<double>> levels(static_cast<size_t>(n), std::vector<double>(Frames));
    for (auto& lane : levels)
        for (double& x : lane)
            x = d(rng);
    // Sized once and never grown, because the pointers collected below would dangle if the vector
    // reallocated.
    std::vector<CMeterLane> lanes(static_cast<size_t>(n));
    std::vector<CMeterLane*> pointers;
    for (int32_t j = 0; j < n; ++j) {
        CMeterLane& lane = lanes[static_cast<size_t>(j)];
        lane.levels = levels[static_cast<size_t>(j)].data();
        SetMeterBallistics(lane.peak, lane.hold, 44100.0);
        lane.maximum = 0.0;
        pointers.push_back(&lane);
    }
    // Nothing is reset between iterations: each call reads the same levels again, with the lanes
    // as the previous call left them.
    for (auto _ : state) {
        StepMeterLanes(pointers.data(), n, Frames);
        benchmark::DoNotOptimize(lanes.data());
    }
    // Inverted rate, so seconds per frame: 1000 iterations in 1 ms are 512000 frames, about 1.95
    // ns each, however many lanes.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * Frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MeterLanes)->ArgName("lanes")->Arg(4)->Arg(7)->Arg(8)->Arg(14)->Arg(16);
