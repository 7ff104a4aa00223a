#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Graphics/Bitmap.h"

using namespace Pellit;

namespace {

std::unique_ptr<Graphics::ISharedImage> Solid(Core::C2DSize size, uint32_t colour)
{
    Graphics::CDIBBitmap bitmap(size, 32);
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i)
        words[i] = 0xFF000000u | colour;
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

} // namespace
