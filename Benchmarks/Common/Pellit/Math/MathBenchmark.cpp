// Reads of lookup tables and evaluation of composed functions, the per-sample paths of the mixer's
// crossover tables, the analyser and skin formula curves. Run by hand; compare before and after.
#include "Common/Pellit/Math/FunctionsCombination.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/LUTFunction.h"
#include "Common/Pellit/Math/LookupTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;

namespace {

constexpr int32_t kSamples = 2048;
constexpr int kReads = 1024;

// A sine whose amplitude falls to about 0.37 of its start at x = 10. The product is formed in
// double because of the -0.1 literal, then narrowed to T.
template <class T>
T Shape(T x)
{
    return static_cast<T>(std::sin(x) * std::exp(-0.1 * x));
}

// Positions spread over the domain and slightly beyond it, so the clamp is exercised too.
template <class T>
std::vector<T> Positions()
{
    std::vector<T> xs(kReads);
    // 769 is odd and so shares no factor with 1024: each remainder occurs exactly once, in a
    // jumping order rather than an ascending one. i = 0 gives -0.5, i = 1 gives about 7.76, i = 2
    // about 5.02, and the largest remainder, 1023, about 10.49. The product stays below 800000,
    // well inside int.
    for (int i = 0; i < kReads; ++i)
        xs[i] = static_cast<T>(-0.5 + 11.0 * ((i * 769) % kReads) / kReads);
    return xs;
}

// Positions and sum use the table's own ValueType, so a float table is read with float arguments
// and no conversion from double enters the loop.
template <class Table>
void BM_LookupTableRead(benchmark::State& state)
{
    using T = typename Table::ValueType;
    const Table table(kSamples, &Shape<T>, T(0), T(10));
    const std::vector<T> xs = Positions<T>();
    for (auto _ : state) {
        T sum = 0;
        for (T x : xs)
            sum += table.GetValue(x);
        // Without a use of the sum the compiler could drop the reads altogether.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}

BENCHMARK_TEMPLATE(BM_LookupTableRead, CDoubleNearestTable);
BENCHMARK_TEMPLATE(BM_LookupTableRead, CDoubleLinearTable);
BENCHMARK_TEMPLATE(BM_LookupTableRead, CDoubleSplineTable);
BENCHMARK_TEMPLATE(BM_LookupTableRead, CFloatNearestTable);
BENCHMARK_TEMPLATE(BM_LookupTableRead, CFloatLinearTable);
BENCHMARK_TEMPLATE(BM_LookupTableRead, CFloatSplineTable);

void BM_LUTFunctionEvaluate(benchmark::State& state)
{
    const TLUTFunction<CDoubleSplineTable> f(kSamples, &Shape<double>, 0.0, 10.0);
    // Evaluating through the interface takes and returns double, as the callers of any IFunction
    // see it.
    const IFunction& function = f;
    const std::vector<double> xs = Positions<double>();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs)
            sum += function.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_LUTFunctionEvaluate);

// A spectrum drawn over a log axis: ascending points that dwell on the low segments, one point per
// call or the whole sweep at once.
template <bool Sweep>
void BM_LUTFunctionLogSweep(benchmark::State& state)
{
    // 1024 samples over 22050 lie about 21.5 apart. Neighbouring sweep points are under 0.2 apart
    // at the low end and about 157 apart at the high end, so many points share a segment at first
    // and whole segments are skipped later.
    const TLUTFunction<CDoubleSplineTable> f(1024, &Shape<double>, 0.0, 22050.0);
    const IFunction& function = f;
    std::vector<double> xs(877);
    // 877 points make 876 equal steps in the exponent: the first point is 20 and the last 20 *
    // 1000 = 20000. The points must stay ascending for the run to represent a sweep.
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = 20.0 * std::pow(1000.0, static_cast<double>(i) / 876.0);
    std::vector<double> ys(xs.size());
    for (auto _ : state) {
        // The branch is settled at compile time, so neither variant pays for the choice; both fill
        // the same ys from the same xs.
        if constexpr (Sweep) {
            function.EvaluateSweep(xs.data(), ys.data(), xs.size());
        } else {
            for (size_t i = 0; i < xs.size(); ++i)
                ys[i] = function.Evaluate(xs[i]);
        }
        benchmark::DoNotOptimize(ys.data());
        // Together with the escaped pointer this forces the writes to ys to happen in every
        // iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(xs.size()));
}
BENCHMARK_TEMPLATE(BM_LUTFunctionLogSweep, false);
BENCHMARK_TEMPLATE(BM_LUTFunctionLogSweep, true);

void BM_CircularLUTFunctionEvaluate(benchmark::State& state)
{
    TCircularLUTFunction<CFloatSplineTable> f(kSamples, &Shape<float>, 0.0f, 10.0f);
    // Integer division makes these 682, 512 and 1024. The window is set once, ahead of the loop,
    // so moving it is not part of the time.
    f.SetWindow(kSamples / 3, kSamples / 4, kSamples / 2);
    const IFunction& function = f;
    const std::vector<double> xs = Positions<double>();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs)
            sum += function.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_CircularLUTFunctionEvaluate);

// A formula-like tree: NormLog1 (x * x + Average (x, -x)) - sin (x), built with owned operands.
void BM_ComposedFunctionEvaluate(benchmark::State& state)
{
    // The library functions are cloned because the nodes own their operands. Average (x, -x) is 0,
    // so the tree's value is NormLog1 (x * x) - sin (x), yet all its nodes are there to be
    // evaluated.
    auto* inner = new CFunctionsCombination(FL::SquareFunction()->Clone(),
                                            new CFunctionsCombination(FL::IdentityFunction()->Clone(),
                                                                      FL::NegateFunction()->Clone(),
                                                                      FL::AverageFunction()->Clone(), 1),
                                            FL::SumFunction()->Clone(), 1);
    auto* chain = new CFunctionsComposition(2, 1);
    // Slot 0 is the inner function and slot 1 is applied to its result; swapping them would change
    // the formula.
    chain->SetFunction(0, inner);
    chain->SetFunction(1, FL::NormLog1Function()->Clone());
    TFunctionsOperation<&FL::Difference> root(2, 1);
    root.SetFunction(0, chain);
    root.SetFunction(1, FL::SinFunction()->Clone());
    const IFunction& function = root;
    const std::vector<double> xs = Positions<double>();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs)
            sum += function.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    // An item is one evaluation of the whole tree, not of a single node.
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ComposedFunctionEvaluate);

} // namespace
