#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DFloatPoint;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;

namespace {

// A fixed fan of curve-like segments across the target.
std::vector<C2DFloatPoint> Polyline(int count, float size)
{
    std::vector<C2DFloatPoint> points;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        points.emplace_back(t * (size - 1.0f), size * 0.5f + std::sin(t * 12.0f) * size * 0.45f);
    }
    return points;
}

void BM_AntialiasedLinesOn32BitDIB(benchmark::State& state)
{
    const auto size = static_cast<int32_t>(state.range(0));
    CDIBBitmap bitmap(C2DSize(size, size), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    surface->SetColor(CColor(40, 200, 255));
    const auto points = Polyline(257, static_cast<float>(size));
    for (auto _ : state) {
        surface->DrawLinesAntialiased(points.data(), static_cast<int32_t>(points.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
}
BENCHMARK(BM_AntialiasedLinesOn32BitDIB)->Arg(256)->Arg(1024);

// A spectrum's outline through a stroke: the same points every draw (replayed from the stroke) or a new
// curve every draw (traced), as a moving spectrum has.
void BM_AntialiasedStrokeOn32BitDIB(benchmark::State& state)
{
    const C2DSize size(876, 170);
    CDIBBitmap bitmap(size, 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    surface->SetColor(CColor(40, 200, 255));
    const bool changing = state.range(0) != 0;
    std::vector<C2DFloatPoint> curves[2];
    for (int k = 0; k < 2; ++k)
        for (int32_t x = 0; x < size.width; ++x) {
            const float t = static_cast<float>(x) / static_cast<float>(size.width - 1);
            curves[k].emplace_back(static_cast<float>(x),
                                   20.0f + 110.0f * t +
                                       30.0f * std::sin(t * (40.0f + static_cast<float>(k))) * std::sin(t * 7.0f));
        }
    CAntialiasedStroke stroke;
    int64_t draws = 0;
    for (auto _ : state) {
        const auto& points = curves[changing ? draws & 1 : 0];
        surface->DrawStrokeAntialiased(points.data(), static_cast<int32_t>(points.size()), stroke);
        ++draws;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.width);
}
BENCHMARK(BM_AntialiasedStrokeOn32BitDIB)->Arg(0)->Arg(1)->ArgName("changing");

// A filled spectrum: one bar on each whole column from a base row near the bottom up to a moving value, as
// the graph's bars draw it; the plain runs are written along the rows.
void BM_SpectrumBarsOn32BitDIB(benchmark::State& state)
{
    const C2DSize size(876, 170);
    CDIBBitmap bitmap(size, 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    surface->SetColor(CColor(40, 200, 255));
    std::vector<C2DFloatPoint> ends;
    for (int32_t x = 0; x < size.width; ++x) {
        const float t = static_cast<float>(x) / static_cast<float>(size.width - 1);
        const float top = 20.0f + 110.0f * t + 30.0f * std::sin(t * 40.0f) * std::sin(t * 7.0f);
        ends.emplace_back(static_cast<float>(x), 168.6f);
        ends.emplace_back(static_cast<float>(x), top);
    }
    for (auto _ : state) {
        surface->DrawSegmentsAntialiased(ends.data(), static_cast<int32_t>(ends.size() / 2));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.width);
}
BENCHMARK(BM_SpectrumBarsOn32BitDIB);

// The same curve through the GDI pen (GetPixel/SetPixel per pixel), for comparison.
void BM_AntialiasedLinesThroughGdi(benchmark::State& state)
{
    CDIBBitmap bitmap(C2DSize(256, 256), 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap.GetNativeHandle());
    {
        CDrawSurface surface(dc);
        surface.SetColor(CColor(40, 200, 255));
        const auto points = Polyline(257, 256.0f);
        for (auto _ : state)
            surface.DrawLinesAntialiased(points.data(), static_cast<int32_t>(points.size()));
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
        SelectObject(dc, previous);
    }
}
BENCHMARK(BM_AntialiasedLinesThroughGdi);

void BM_AlphaText(benchmark::State& state)
{
    CDIBBitmap bitmap(C2DSize(256, 64), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
    CFontDescription description;
    description.SetHeight(static_cast<int32_t>(-state.range(0)));
    CFont font(description);
    surface->SelectFont(font);
    surface->SetColor(CColor(255, 255, 255));
    surface->SetTextBackgroundMode(true);
    CTextFormat format;
    for (auto _ : state) {
        surface->DrawTextInRect("Low Mid Gain -12.5 dB", C2DRectangle(0, 0, 256, 64), format);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AlphaText)->Arg(12)->Arg(24);

// A level readout's paint: eight small texts on one surface, as a band strip draws them; with 0 the
// texts repeat from paint to paint, with 1 each paint shows new values.
void BM_AlphaTextReadouts(benchmark::State& state)
{
    CDIBBitmap bitmap(C2DSize(640, 16), 32);
    CFontDescription description;
    description.SetHeight(-11);
    CFont font(description);
    CTextFormat format;
    const bool changing = state.range(0) != 0;
    char texts[8][16];
    int paint = 0;
    for (auto _ : state) {
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
        surface->SelectFont(font);
        surface->SetColor(CColor(255, 255, 255));
        surface->SetTextBackgroundMode(true);
        for (int k = 0; k < 8; ++k) {
            std::snprintf(texts[k], sizeof(texts[k]), "%.1f dB", -12.5 + k + (changing ? 0.1 * (paint % 50) : 0.0));
            surface->DrawTextInRect(texts[k], C2DRectangle(k * 80, 0, 72, 16), format);
        }
        ++paint;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_AlphaTextReadouts)->Arg(0)->Arg(1);

// The editor's paint of its texts: a wide status line and two readouts, each a text drawer, drawn on the
// new surface of each paint into a premultiplied buffer; with 1 the readouts show new values each paint,
// with 2 the status line is empty, as the editor's message line is while it has nothing to say.
void BM_TextDrawerPaints(benchmark::State& state)
{
    using Text = Pellit::Core::TValue<const char*, Pellit::Core::CEventProvider>;
    CDIBBitmap buffer(C2DSize(960, 64), 32);
    Text status(state.range(0) == 2 ? "" : "Low 120 Hz  Mid 1.2 kHz  High 8 kHz");
    Text left("-12.5 dB");
    Text right("-3.1 dB");
    CTextDrawer drawers[] = {CTextDrawer(status), CTextDrawer(left), CTextDrawer(right)};
    const C2DSize sizes[] = {C2DSize(860, 14), C2DSize(50, 14), C2DSize(56, 14)};
    for (int k = 0; k < 3; ++k) {
        drawers[k].SetAutoSize(false);
        drawers[k].SetSize(sizes[k]);
        drawers[k].SetTransparent(true);
        drawers[k].SetTextColor(CColor(220, 220, 220));
    }
    const bool changing = state.range(0) == 1;
    char value[16];
    int paint = 0;
    for (auto _ : state) {
        if (changing) {
            std::snprintf(value, sizeof(value), "%.1f dB", -12.5 + 0.1 * (paint % 50));
            left.SetValue(value);
            right.SetValue(value);
        }
        std::unique_ptr<IDrawSurface> surface(buffer.CreateDrawSurface(nullptr));
        for (int k = 0; k < 3; ++k) {
            surface->OffsetOrigin(Pellit::Core::C2DVector(0, k * 16));
            drawers[k].Draw(*surface, nullptr);
            surface->OffsetOrigin(Pellit::Core::C2DVector(0, -k * 16));
        }
        ++paint;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_TextDrawerPaints)->Arg(0)->Arg(1)->Arg(2);

// A knob film strip: 64 frames of 64 x 64 premultiplied pixels, stacked vertically.
std::unique_ptr<ISharedImage> MakeStrip()
{
    CDIBBitmap strip(C2DSize(64, 64 * 64), 32);
    auto* words = static_cast<uint32_t*>(strip.GetBits());
    for (int i = 0; i < 64 * 64 * 64; ++i) {
        const uint32_t a = static_cast<uint32_t>(i * 7) & 0xFF;
        words[i] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | (a / 4);
    }
    return std::unique_ptr<ISharedImage>(strip.CreateSharedImage());
}

void BM_FilmStripFrameAlphaBlended(benchmark::State& state)
{
    auto strip = MakeStrip();
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetAlphaImage(0, *strip, nullptr, 255);
    drawer.SetFrameCount(64);
    drawer.UpdateSize();
    CDIBBitmap target(C2DSize(64, 64), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    int32_t frame = 0;
    for (auto _ : state) {
        drawer.SetFrameIndex(frame++ & 63);
        drawer.Draw(*surface, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilmStripFrameAlphaBlended);

// One frame scaled to 2x: onto the whole target (quality scaler) or onto part of it (clear and blend).
void BM_FilmStripFrameStretched(benchmark::State& state)
{
    const bool whole = state.range(0) != 0;
    auto strip = MakeStrip();
    CDIBBitmap target(whole ? C2DSize(128, 128) : C2DSize(160, 160), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    int32_t frame = 0;
    for (auto _ : state) {
        const C2DRectangle source(0, 64 * (frame++ & 63), 64, 64);
        surface->DrawBitmapStretched(*strip, source, C2DRectangle(0, 0, 128, 128));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(whole ? "whole target" : "part of target");
}
BENCHMARK(BM_FilmStripFrameStretched)->Arg(1)->Arg(0);

} // namespace
