/*
 * Times full layout passes over a row cell and a table cell filled with leaves of slightly
 * different sizes. Each benchmark builds its tree once before the timed loop, then repeats Update
 * and LayoutAt on it, so building is not measured. Throughput is reported per child, so runs of
 * different sizes can be compared.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"

namespace {

using namespace Pellit::Layout;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;

class CLeaf : public CLayoutCell
{
public:
    // The size is fixed here, and UpdateSize leaves it alone, so each pass measures the same
    // leaves.
    explicit CLeaf(const C2DSize& size) { SetSize(size); }
    void Clear() override {}
    void UpdateSize() override {}
    void Layout(const C2DPoint& origin, const C2DPoint& position) override
    {
        SetOrigin(origin);
        SetPosition(position);
    }
};

// A full pass (measure and place) over a row of n children, every other one flexible.
void BM_RowPass(benchmark::State& state, bool reflow)
{
    const auto n = static_cast<int>(state.range(0));
    // For n = 16 the leaves' first dimensions add up to 123, against the 160 passed here.
    CGroupLayoutCell row(10 * n, 0, 2, 2, 1, ELayoutType::Horizontal);
    row.SetHorizontalFit(false);
    row.SetReflow(reflow);
    CLayoutOptions flexible;
    flexible.SetFlex(1.0f);
    for (int i = 0; i < n; ++i)
        row.AddChild(new CLeaf(C2DSize(5 + i % 7, 10)), i % 2 != 0 ? flexible : CLayoutOptions(), 1);
    for (auto _ : state) {
        row.Update(); // marks dirty: updates stay off
        row.LayoutAt(C2DPoint());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_TablePass(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    CTableLayoutCell table(0, 0, 2, 2, 1, 1);
    for (int r = 0; r < n; ++r) {
        table.AddRow(CTableLayoutCell::CRowOptions());
        for (int k = 0; k < 8; ++k)
            table.AddChild(new CLeaf(C2DSize(5 + (r + k) % 7, 10)), CLayoutOptions(), 1);
    }
    for (auto _ : state) {
        table.Update();
        table.LayoutAt(C2DPoint());
    }
    // An item is one cell: 128 rows give 1024, as many as the longest row above.
    state.SetItemsProcessed(state.iterations() * n * 8);
}

} // namespace

BENCHMARK_CAPTURE(BM_RowPass, straight, false)->Arg(16)->Arg(1024);
BENCHMARK_CAPTURE(BM_RowPass, reflow, true)->Arg(16)->Arg(1024);
BENCHMARK(BM_TablePass)->Arg(2)->Arg(128);
