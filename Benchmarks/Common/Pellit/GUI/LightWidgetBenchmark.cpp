#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "LightWidgetDoubles.h"

namespace {

using namespace GUITest;
using Pellit::Core::C2DRectangle;

// A tick of the editor's meters: one light parent holding the whole skin flat, as the skin engine builds
// it (eight strips of 40 widgets, an opaque strip picture under each), and a part of each of 80 meters in
// the first strips invalidated, every one checked against all the siblings above it.
void MeterTickInvalidations(benchmark::State& state)
{
    CRecordingHost host;
    CTestInputManager manager;
    CTestLight root(C2DRectangle(0, 0, 960, 714));
    root.SetHost(&host, &manager);
    std::vector<std::unique_ptr<CTestLight>> widgets;
    std::vector<CTestLight*> meters;
    for (int32_t strip = 0; strip < 8; ++strip) {
        const int32_t x = 8 + strip * 116;
        widgets.push_back(std::make_unique<CTestLight>(C2DRectangle(x, 300, 112, 380)));
        for (int32_t k = 0; k < 40; ++k) {
            auto widget = std::make_unique<CTestLight>(C2DRectangle(x + 6 + (k % 4) * 25, 310 + (k / 4) * 36, 22, 30));
            widget->graphics.transparent = k % 3 == 0;
            if (k % 4 == 1 && meters.size() < 80)
                meters.push_back(widget.get());
            widgets.push_back(std::move(widget));
        }
    }
    for (const auto& widget : widgets)
        root.AddChild(widget.get(), false);
    for (auto _ : state) {
        for (CTestLight* meter : meters)
            meter->InvalidateRect(C2DRectangle(0, 4, 22, 6));
        benchmark::DoNotOptimize(host.rects.data());
        host.rects.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(meters.size()));
}
BENCHMARK(MeterTickInvalidations);

} // namespace
