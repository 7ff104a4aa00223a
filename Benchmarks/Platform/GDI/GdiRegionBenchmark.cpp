// Region arithmetic as an editor's ticks do it: a meter strip added again to an update region that holds it,
// a tick's meter strips gathered one by one into an update region, and the part a window covers taken out
// of what a compose has left.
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

// Fourteen band meters (two strips each, side by side) and the graph, one union each, from empty.
void UnionOfATicksMeterStrips(benchmark::State& state)
{
    HRGN update = CreateRectRgn(0, 0, 0, 0), part = CreateRectRgn(0, 0, 0, 0);
    for (auto _ : state) {
        SetRectRgn(update, 0, 0, 0, 0);
        SetRectRgn(part, 42, 62, 918, 232);
        CombineRgn(update, update, part, RGN_OR);
        for (int band = 0; band < 7; ++band)
            for (int side = 0; side < 2; ++side) {
                const int x = 62 + 116 * band + 8 * side, top = 480 + 9 * ((band + side) % 3);
                SetRectRgn(part, x, top, x + 6, 619);
                CombineRgn(update, update, part, RGN_OR);
            }
        benchmark::DoNotOptimize(update);
    }
    DeleteObject(update);
    DeleteObject(part);
}
BENCHMARK(UnionOfATicksMeterStrips);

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
