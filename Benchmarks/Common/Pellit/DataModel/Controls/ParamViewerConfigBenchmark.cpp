#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Pellit;

namespace {

// A spectrum graph's x axis: a log frequency axis asked at each of its sample positions, every paint.
void BM_LogAxisSweep(benchmark::State& state)
{
    DataModel::Objects::CParamInfo info(2, 20, 20000, 20);
    DataModel::Controls::CParamViewerConfig config(info);
    config.SetLogScale(true);
    std::vector<double> positions;
    for (int i = 0; i <= 876; ++i)
        positions.push_back(i / 876.0);
    for (auto _ : state) {
        double sum = 0.0;
        for (const double p : positions)
            sum += config.GetValueFromPosition(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
}
BENCHMARK(BM_LogAxisSweep);

// Positions that never repeat, as a dragged knob asks them.
void BM_LogAxisNewPositions(benchmark::State& state)
{
    DataModel::Objects::CParamInfo info(2, 20, 20000, 20);
    DataModel::Controls::CParamViewerConfig config(info);
    config.SetLogScale(true);
    double p = 0.0;
    for (auto _ : state) {
        p += 1e-7;
        benchmark::DoNotOptimize(config.GetValueFromPosition(p));
    }
}
BENCHMARK(BM_LogAxisNewPositions);

} // namespace
