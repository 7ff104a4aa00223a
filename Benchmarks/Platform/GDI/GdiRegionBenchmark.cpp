// Region arithmetic as an editor's ticks do it: a meter strip added again to an update region that holds it,
// and the part a window covers taken out of what a compose has left.
#include <benchmark/benchmark.h>

#include "Platform/GDI/Gdi.h"

namespace {

void UnionWithAHeldStrip(benchmark::State& state)
{
    HRGN update = CreateRectRgn(0, 0, 960, 714), strip = CreateRectRgn(62, 487, 68, 619);
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineRgn(update, update, strip, RGN_OR));
    DeleteObject(update);
    DeleteObject(strip);
}
BENCHMARK(UnionWithAHeldStrip);

void DifferenceOfACoveredArea(benchmark::State& state)
{
    HRGN remaining = CreateRectRgn(42, 62, 918, 232), covered = CreateRectRgn(0, 0, 960, 714),
         out = CreateRectRgn(0, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineRgn(out, remaining, covered, RGN_DIFF));
    for (HRGN h : {remaining, covered, out})
        DeleteObject(h);
}
BENCHMARK(DifferenceOfACoveredArea);

} // namespace
