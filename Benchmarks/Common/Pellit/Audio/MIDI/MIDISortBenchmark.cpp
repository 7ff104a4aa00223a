#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"

using namespace Pellit::Audio::MIDI;

namespace {

// Sorting a block's events, restored from the same unsorted copy each time (the copy is timed too).
void BM_SortMIDIEventsByTime(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    std::mt19937 random(7);
    std::vector<CMIDIEvent> unsorted(n);
    for (auto& e : unsorted)
        e.time = static_cast<double>(random() % 512);
    std::vector<CMIDIEvent> events(n);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i)
            events[i] = unsorted[i];
        SortMIDIEventsByTime(events.data(), static_cast<int32_t>(n));
        benchmark::DoNotOptimize(events.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_SortMIDIEventsByTime)->Arg(4)->Arg(63)->Arg(64)->Arg(512)->Arg(4096);

} // namespace
