#include <benchmark/benchmark.h>

#include <vector>

#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace {

using Pellit::Core::C2DRectangle;

// Paints nothing: what is measured is the widget's own bookkeeping of the parts to redraw.
class CBlank : public Pellit::Graphics::CColorDrawer
{
public:
    CBlank() : CColorDrawer(Pellit::Graphics::CColor(0, 0, 0), false) {}
    void Draw(Pellit::Graphics::IDrawSurface&, const Pellit::Graphics::ISimple2DRegion*) override {}
};

class CBufferedWidget : public Pellit::GUI::CWidget
{
public:
    bool CreateInWidget(Pellit::GUI::IWidget& parent) override
    {
        return CreateChildWindow(parent.GetHandle(), false, false, 0);
    }
    Pellit::Graphics::I2DGraphics* GetPainter() override { return &blank; }

    CBlank blank;
};

// One tick of the editor on its memory-buffered skin widget and the paint after it: twelve meter tracks,
// most invalidated twice, and the spectrum's area once per curve, then the paint that redraws them.
void BufferedWidgetTickAndPaint(benchmark::State& state)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "WidgetBenchmarkTop";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, wc.lpszClassName, "top", WS_POPUP | WS_VISIBLE, 0, 0, 960, 714, nullptr, nullptr,
                               nullptr, nullptr);
    Pellit::GUI::IWidget* host = Pellit::GUI::Win32::GetObjectFromHandle(top);
    CBufferedWidget widget;
    widget.SetSize(Pellit::Core::C2DSize(960, 714));
    if (host == nullptr || !widget.CreateInWidget(*host)) {
        state.SkipWithError("no window");
        return;
    }
    widget.SetOffscreenType(Pellit::GUI::IWidgetBase::OffscreenMemory);
    std::vector<C2DRectangle> tick;
    for (int32_t meter = 0; meter < 12; ++meter) {
        const C2DRectangle track(62 + (meter / 2) * 116 + (meter % 2) * 8, 487, 6, 132);
        tick.push_back(track);
        if (meter % 3 != 0)
            tick.push_back(track);
    }
    for (int curve = 0; curve < 4; ++curve)
        tick.push_back(C2DRectangle(42, 62, 876, 170));
    for (auto _ : state) {
        for (const C2DRectangle& r : tick)
            widget.Invalidate(r, false);
        UpdateWindow(widget.GetHandle());
    }
    benchmark::DoNotOptimize(widget.HasDirtyRegion());
    widget.SetOffscreenType(Pellit::GUI::IWidgetBase::OffscreenNone);
    DestroyWindow(widget.GetHandle());
    DestroyWindow(top);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tick.size()));
}
BENCHMARK(BufferedWidgetTickAndPaint);

} // namespace
