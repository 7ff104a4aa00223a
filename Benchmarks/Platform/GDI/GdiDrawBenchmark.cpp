// Drawing calls on an editor-sized (960 x 714) 32-bit DIB section, clipped as a paint of its moving parts
// clips them: a graph area and a row of meter strips, 21 rectangles in all.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiTestSupport.h"

namespace {

constexpr int kWidth = 960, kHeight = 714;

using Surface = GdiTest::Canvas;

// The graph area and twenty meter strips.
HRGN UpdateRegion()
{
    HRGN region = CreateRectRgn(42, 48, 918, 218);
    for (int i = 0; i < 20; ++i) {
        HRGN strip = CreateRectRgn(30 + 45 * i, 440, 36 + 45 * i, 572);
        CombineRgn(region, region, strip, RGN_OR);
        DeleteObject(strip);
    }
    return region;
}

// A skin image: premultiplied pixels, mostly opaque or clear, some in between.
void FillSkin(void* bits, int width, int height)
{
    auto* p = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD a = (x / 16 + y / 16) % 3 == 0 ? 0 : ((x + y) % 7 == 0 ? 128 : 255);
            p[static_cast<size_t>(y) * width + x] = (a << 24) | ((x * a / 960) << 16) | ((y * a / 714) << 8) | (a / 2);
        }
}

void AlphaBlendThroughAPaintsClip(benchmark::State& state)
{
    Surface target(kWidth, kHeight), image(kWidth, kHeight);
    FillSkin(image.bits, kWidth, kHeight);
    HRGN region = UpdateRegion();
    if (state.range(0))
        SelectClipRgn(target.dc, region);
    for (auto _ : state)
        AlphaBlend(target.dc, 0, 0, kWidth, kHeight, image.dc, 0, 0, kWidth, kHeight,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    DeleteObject(region);
}
BENCHMARK(AlphaBlendThroughAPaintsClip)->Arg(0)->Arg(1)->ArgName("clipped")->Unit(benchmark::kMicrosecond);

void FillRectThroughAPaintsClip(benchmark::State& state)
{
    Surface target(kWidth, kHeight);
    HRGN region = UpdateRegion();
    SelectClipRgn(target.dc, region);
    HBRUSH brush = CreateSolidBrush(RGB(20, 40, 60));
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state)
        FillRect(target.dc, &all, brush);
    DeleteObject(brush);
    DeleteObject(region);
}
BENCHMARK(FillRectThroughAPaintsClip)->Unit(benchmark::kMicrosecond);

// The graph area copied from an off-screen picture, as a widget with its own buffer puts it back.
void BitBltOfTheGraphArea(benchmark::State& state)
{
    Surface target(kWidth, kHeight), buffer(kWidth, kHeight);
    FillSkin(buffer.bits, kWidth, kHeight);
    for (auto _ : state)
        BitBlt(target.dc, 42, 48, 876, 170, buffer.dc, 42, 48, SRCCOPY);
}
BENCHMARK(BitBltOfTheGraphArea)->Unit(benchmark::kMicrosecond);

// A widget's part of the update region: the region cut by its rectangle.
void CombineTheUpdateRegionWithARectangle(benchmark::State& state)
{
    HRGN region = UpdateRegion(), widget = CreateRectRgn(200, 300, 600, 600), out = CreateRectRgn(0, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineRgn(out, region, widget, RGN_AND));
    DeleteObject(out);
    DeleteObject(widget);
    DeleteObject(region);
}
BENCHMARK(CombineTheUpdateRegionWithARectangle);

// Drawing code asks the clip box before most calls.
void ClipBoxOfAPaintsClip(benchmark::State& state)
{
    Surface target(kWidth, kHeight);
    HRGN region = UpdateRegion();
    SelectClipRgn(target.dc, region);
    RECT box{};
    for (auto _ : state)
        benchmark::DoNotOptimize(GetClipBox(target.dc, &box));
    DeleteObject(region);
}
BENCHMARK(ClipBoxOfAPaintsClip);

// A widget's short-lived clip region, among the few thousand objects an open editor holds: made, cut by
// the update region, asked its box and deleted, as the light widgets' drawing does for each widget.
void ShortLivedRegionAmongAnEditorsObjects(benchmark::State& state)
{
    std::vector<HGDIOBJ> held;
    for (int i = 0; i < 3000; ++i)
        held.push_back(i % 2 ? static_cast<HGDIOBJ>(CreateRectRgn(0, 0, i, i)) : CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
    HRGN update = UpdateRegion();
    RECT box{};
    for (auto _ : state) {
        HRGN region = CreateRectRgn(200, 300, 600, 600);
        CombineRgn(region, region, update, RGN_AND);
        benchmark::DoNotOptimize(GetRgnBox(region, &box));
        DeleteObject(region);
    }
    DeleteObject(update);
    for (HGDIOBJ o : held)
        DeleteObject(o);
}
BENCHMARK(ShortLivedRegionAmongAnEditorsObjects);

} // namespace

BENCHMARK_MAIN();
