#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/LUTFunction.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// A spectrum graph's samples: a 1024-bin spline spectrum on a log frequency axis read at the 877 positions
// of the editor's spectrum area, position by position or as one sweep.
template <bool Sweep>
void BM_SpectrumYPositions(benchmark::State& state)
{
    DataModel::Objects::CCaptureCurve curve;
    curve.GetCurveInfo().SetXInfo(DataModel::Objects::CParamInfo(2, 20, 20000, 20));
    curve.GetCurveInfo().SetYInfo(DataModel::Objects::CParamInfo(2, -90, 6, -90));
    curve.SetValue(Math::TLUTFunction<Math::CDoubleSplineTable>(
        1024, [](double f) { return -40.0 + 30.0 * std::sin(f / 300.0); }, 0.0, 22050.0));
    DataModel::Controls::CCurveViewer viewer(curve);
    viewer.GetXConfig().SetLogScale(true);
    std::vector<double> at;
    for (int i = 0; i <= 876; ++i)
        at.push_back(i / 876.0);
    std::vector<double> y(at.size());
    for (auto _ : state) {
        if constexpr (Sweep) {
            viewer.GetYPositions(at.data(), y.data(), at.size(), false);
        } else {
            for (size_t i = 0; i < at.size(); ++i)
                y[i] = viewer.GetYPosition(at[i], false);
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(at.size()));
}
BENCHMARK_TEMPLATE(BM_SpectrumYPositions, false);
BENCHMARK_TEMPLATE(BM_SpectrumYPositions, true);

} // namespace
