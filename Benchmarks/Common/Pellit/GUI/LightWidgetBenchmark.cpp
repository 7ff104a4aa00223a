#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"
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

// A paint of the editor's tick: the same flat skin drawn into the union of the graph's area and the 80
// meters' parts, each widget drawing nothing of its own, so that what is measured is the tree's walk:
// which children meet the area and the part of it each one draws.
void TickPaintWalk(benchmark::State& state)
{
    CRecordingHost host;
    CTestInputManager manager;
    CTestLight root(C2DRectangle(0, 0, 960, 714));
    root.graphics.seeThrough = true;
    root.SetHost(&host, &manager);
    std::vector<std::unique_ptr<CTestLight>> widgets;
    HRGN area = CreateRectRgn(44, 60, 920, 230);
    for (int32_t strip = 0; strip < 8; ++strip) {
        const int32_t x = 8 + strip * 116;
        widgets.push_back(std::make_unique<CTestLight>(C2DRectangle(x, 300, 112, 380)));
        for (int32_t k = 0; k < 40; ++k) {
            const C2DRectangle cell(x + 6 + (k % 4) * 25, 310 + (k / 4) * 36, 22, 30);
            widgets.push_back(std::make_unique<CTestLight>(cell));
            if (k % 4 == 1) {
                HRGN part = CreateRectRgn(cell.x, cell.y + 4, cell.x + 22, cell.y + 10);
                CombineRgn(area, area, part, RGN_OR);
                DeleteObject(part);
            }
        }
    }
    for (int32_t k = 0; k < 12; ++k)
        widgets.push_back(std::make_unique<CTestLight>(C2DRectangle(44, 60, 876, 170)));
    for (const auto& widget : widgets) {
        widget->graphics.seeThrough = true;
        root.AddChild(widget.get(), false);
    }
    const Pellit::Graphics::CSimple2DRegion region(area, true);
    Pellit::Graphics::CDIBBitmap bitmap(Pellit::Core::C2DSize(960, 714), 32);
    std::unique_ptr<Pellit::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    for (auto _ : state)
        root.GetRecursiveGraphics().Draw(*surface, &region);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(widgets.size()));
}
BENCHMARK(TickPaintWalk);

} // namespace

// A paint of the spectrum's tick: a filled root, a half-transparent picture over the graph's panel (the
// blend of its image) and the stack of the graph's layers, whose moving children invalidate the stack's
// whole area; with and without the backdrop (argument 1 and 0). The children draw nothing of their own.
void SpectrumTickPaint(benchmark::State& state)
{
    CRecordingHost host;
    CTestInputManager manager;
    CTestLight root(C2DRectangle(0, 0, 960, 714));
    root.SetHost(&host, &manager);
    CTestLight panel(C2DRectangle(4, 50, 944, 262));
    panel.SetOpacity(0.5f);
    CTestLight row(C2DRectangle(4, 56, 944, 250));
    row.graphics.seeThrough = true;
    row.graphics.transparent = true;
    CTestLight stack(C2DRectangle(34, 0, 876, 170));
    stack.graphics.seeThrough = true;
    stack.graphics.transparent = true;
    std::vector<std::unique_ptr<CTestLight>> layers;
    for (int32_t k = 0; k < 12; ++k) {
        layers.push_back(std::make_unique<CTestLight>(C2DRectangle(0, 0, 876, 170)));
        layers.back()->graphics.seeThrough = true;
        layers.back()->graphics.transparent = true;
        stack.AddChild(layers.back().get(), false);
    }
    root.AddChild(&panel, false);
    root.AddChild(&row, false);
    row.AddChild(&stack, false);
    auto& recursive = dynamic_cast<Pellit::GUI::CLightWidget::CRecursiveGraphics&>(root.GetRecursiveGraphics());
    recursive.SetBackdropCached(state.range(0) != 0);
    Pellit::Graphics::CDIBBitmap bitmap(Pellit::Core::C2DSize(960, 714), 32);
    std::unique_ptr<Pellit::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    const Pellit::Graphics::CSimple2DRegion region(C2DRectangle(38, 56, 876, 170));
    for (auto _ : state) {
        layers.front()->InvalidateAll();
        root.GetRecursiveGraphics().Draw(*surface, &region);
    }
    host.rects.clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SpectrumTickPaint)->Arg(0)->Arg(1);
