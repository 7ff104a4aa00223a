#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Graphics/Bitmap.h"

using namespace Pellit;

namespace {

std::unique_ptr<Graphics::ISharedImage> Solid(Core::C2DSize size, uint32_t colour, uint32_t alpha = 0xFF)
{
    Graphics::CDIBBitmap bitmap(size, 32);
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i)
        words[i] = alpha << 24 | colour;
    return std::unique_ptr<Graphics::ISharedImage>(bitmap.CreateSharedImage());
}

// Counts the redraw requests a meter sends its host.
struct RedrawCount : Core::TIArgCommand<const Core::C2DRectangle&>
{
    void Execute(const Core::C2DRectangle&) override { ++count; }
    int64_t count = 0;
};

// A 100-pixel level meter fed values that move less than a pixel between ticks, as a smoothed level does.
void BM_MeterTicksWithinAPixel(benchmark::State& state)
{
    DataModel::Objects::CCaptureParam param;
    param.GetParamInfo().SetType(2);
    param.GetParamInfo().SetMax(1);
    param.GetParamInfo().SetMin(0);
    DataModel::GUIWidgets::CGUIImageParamLinearMeter meter(param);
    auto plain = Solid(Core::C2DSize(100, 10), 0x202020);
    auto lit = Solid(Core::C2DSize(100, 10), 0x20FF20);
    auto thumb = Solid(Core::C2DSize(3, 10), 0xFFFFFF);
    auto& drawer = meter.GetDrawer();
    drawer.GetTrack().SetHorizontal(true);
    drawer.GetTrack().GetPlainImages().SetNormalImage(1, *plain, nullptr);
    drawer.GetTrack().GetSelectedImages().SetNormalImage(1, *lit, nullptr);
    drawer.GetThumb().GetCatalog().SetNormalImage(1, *thumb, nullptr);
    drawer.GetTrack().UpdateSize();
    drawer.GetThumb().UpdateSize();
    drawer.SetSize(drawer.ComputeSize());
    RedrawCount redraws;
    drawer.GetRedrawEvents().AddNotify(redraws);
    int64_t i = 0;
    for (auto _ : state)
        param.SetValue(0.3 + 0.001 * static_cast<double>(++i % 4));
    drawer.GetRedrawEvents().RemoveNotify(&redraws);
    state.counters["redraws"] =
        benchmark::Counter(static_cast<double>(redraws.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeterTicksWithinAPixel);

// Keeps the redraw requests a meter sends its host.
struct RedrawList : Core::TIArgCommand<const Core::C2DRectangle&>
{
    void Execute(const Core::C2DRectangle& r) override { rectangles.push_back(r); }
    std::vector<Core::C2DRectangle> rectangles;
};

// A vertical meter 6 x 132 over a 0..1 parameter: a level track (plain and lit), or, with a thumb, a clear
// track under a 6 x 2 hold mark.
struct StackMeter
{
    explicit StackMeter(bool hold)
        : meter(param),
          plain(Solid(Core::C2DSize(6, 132), 0x202020, hold ? 0 : 0xFF)),
          lit(Solid(Core::C2DSize(6, 132), 0x20FF20, hold ? 0 : 0xFF)),
          thumb(Solid(Core::C2DSize(6, 2), 0xFFFFFF))
    {
        param.GetParamInfo().SetType(2);
        param.GetParamInfo().SetMax(1);
        param.GetParamInfo().SetMin(0);
        auto& drawer = meter.GetDrawer();
        drawer.GetTrack().GetPlainImages().SetNormalImage(1, *plain, nullptr);
        drawer.GetTrack().GetSelectedImages().SetNormalImage(1, *lit, nullptr);
        if (hold)
            drawer.GetThumb().GetCatalog().SetNormalImage(1, *thumb, nullptr);
        drawer.GetTrack().UpdateSize();
        drawer.GetThumb().UpdateSize();
        drawer.SetSize(drawer.ComputeSize());
        drawer.GetRedrawEvents().AddNotify(redraws);
    }
    ~StackMeter() { meter.GetDrawer().GetRedrawEvents().RemoveNotify(&redraws); }

    DataModel::Objects::CCaptureParam param;
    DataModel::GUIWidgets::CGUIImageParamLinearMeter meter;
    std::unique_ptr<Graphics::ISharedImage> plain, lit, thumb;
    RedrawList redraws;
};

// An editor's meter tick: the level and its hold (a stack of two meters, as each side's meter of a band
// strip) move, and the stack is drawn again in each rectangle the tick asked for, the level under the hold.
void BM_MeterStackTickPaint(benchmark::State& state)
{
    StackMeter level(false);
    StackMeter hold(true);
    Graphics::CDIBBitmap bitmap(Core::C2DSize(6, 132), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    const double levels[] = {0.62, 0.55, 0.7, 0.58};
    int64_t i = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const double value = levels[++i % 4];
        level.param.SetValue(value);
        hold.param.SetValue(value + 0.05);
        std::vector<Core::C2DRectangle> asked = level.redraws.rectangles;
        asked.insert(asked.end(), hold.redraws.rectangles.begin(), hold.redraws.rectangles.end());
        level.redraws.rectangles.clear();
        hold.redraws.rectangles.clear();
        for (const Core::C2DRectangle& r : asked) {
            pixels += int64_t{r.width} * r.height;
            surface->SaveState();
            surface->IntersectClipRectangle(r);
            level.meter.GetGraphics().Draw(*surface, nullptr);
            hold.meter.GetGraphics().Draw(*surface, nullptr);
            surface->RestoreState();
        }
        benchmark::DoNotOptimize(bitmap.GetBits());
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeterStackTickPaint);

} // namespace
