#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveOverTimeColorMap.h"
#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"
#include "Common/Pellit/DataModel/GUIWidgets/SurfaceColorMap.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"
#include "Common/Pellit/Math/FunctionProxy.h"
#include "PluginsFilters/CoreRig.h"

namespace {

using namespace Pellit;
using Core::C2DSize;

// A picture and a surface on it, made once.
struct Canvas
{
    explicit Canvas(C2DSize size) : bitmap(size, 32), surface(bitmap.CreateDrawSurface(nullptr)) {}
    Graphics::CDIBBitmap bitmap;
    std::unique_ptr<Graphics::IDrawSurface> surface;
};

// The mixer's high band after a crossover at 400 Hz, drawn on a log frequency axis: unchanged between draws,
// or with a new value at every draw, as a spectrum has, so that every draw samples it. The bar graph
// fills the editor's spectrum area (876 x 170) as its spectrum fill does.
void CurveGraphOfABandResponse(benchmark::State& state, int32_t style, C2DSize size)
{
    ZMTest::CCoreRig rig;
    rig.Set(Audio::DSP::CMultibandIndices::Bands, 2);
    rig.Set(Audio::DSP::CMultibandIndices::Frequency(rig.N(), 0), 400.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    const auto& info = *rig.core->GetOutputCurvesInfo().GetItem(2);
    DataModel::Objects::CCaptureCurve curve;
    curve.GetCurveInfo().SetXInfo(info.GetXInfo());
    curve.GetCurveInfo().SetYInfo(info.GetYInfo());
    const Math::CFunctionProxy value(&rig.core->GetOutputCurvesValues().GetValue(2), 0);
    curve.SetValue(value);
    DataModel::GUIWidgets::CGUICurveViewer graph(curve);
    graph.GetViewer().GetXConfig().SetLogScale(true);
    graph.GetDrawer().SetAntiAlias(state.range(0) != 0);
    graph.GetDrawer().SetGraphStyle(style);
    graph.SetSize(size);
    Canvas canvas(size);
    const bool changing = state.range(1) != 0;
    for (auto _ : state) {
        if (changing)
            curve.SetValue(value);
        graph.GetDrawer().Draw(*canvas.surface, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * size.width);
}
BENCHMARK_CAPTURE(CurveGraphOfABandResponse, polyline, DataModel::GUIWidgets::CCurveGraphics::GraphPolyline,
                  C2DSize(400, 200))
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"antiAlias", "changing"});
BENCHMARK_CAPTURE(CurveGraphOfABandResponse, bars, DataModel::GUIWidgets::CCurveGraphics::GraphBars, C2DSize(876, 170))
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"antiAlias", "changing"});

// The spectrum area of the editor (876 x 170): bars and a polyline of a spectrum that moves a little at
// each tick, and a band response over them, on a backdrop. Each tick changes the spectrum and paints the
// backdrop and the three graphs in what the graphs asked to redraw (partial), or in the whole area.
class CSpectrumTable : public virtual Math::IFunction
{
public:
    explicit CSpectrumTable(const std::vector<double>& values) : values(&values) {}
    double Evaluate(double x) const override
    {
        const std::vector<double>& v = *values;
        const double at = std::clamp(x, 0.0, 1.0) * static_cast<double>(v.size() - 1);
        const auto i = std::min(static_cast<size_t>(at), v.size() - 2);
        return v[i] + (v[i + 1] - v[i]) * (at - static_cast<double>(i));
    }
    IFunction* Clone() const override { return new CSpectrumTable(*values); }
    const char* GetClassID() const override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }

private:
    const std::vector<double>* values;
};

class CSine : public virtual Math::IFunction
{
public:
    double Evaluate(double x) const override { return 0.5 + 0.3 * std::sin(6.0 * x); }
    IFunction* Clone() const override { return new CSine(); }
    const char* GetClassID() const override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

struct CDamage : Core::TIArgCommand<const Core::C2DRectangle&>
{
    void Execute(const Core::C2DRectangle& r) override
    {
        HRGN piece = ::CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        ::CombineRgn(region, region, piece, RGN_OR);
        ::DeleteObject(piece);
    }
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
};

void SpectrumStackTickAndPaint(benchmark::State& state)
{
    const C2DSize size(876, 170);
    const bool partial = state.range(0) != 0;
    std::vector<double> values(512);
    uint32_t seed = 5;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.8 - 0.6 * static_cast<double>(i) / static_cast<double>(values.size()) + 0.1 * random();
    DataModel::Objects::CCaptureCurve spectrum, response;
    for (auto* curve : {&spectrum, &response}) {
        curve->GetCurveInfo().SetXInfo(DataModel::Objects::CParamInfo(2, 0, 1, 0));
        curve->GetCurveInfo().SetYInfo(DataModel::Objects::CParamInfo(2, 0, 1, 0));
    }
    spectrum.SetValue(CSpectrumTable(values));
    response.SetValue(CSine());
    DataModel::GUIWidgets::CGUICurveViewer bars(spectrum), line(spectrum), band(response);
    for (auto* graph : {&bars, &line, &band}) {
        graph->SetSize(size);
        graph->GetDrawer().SetAntiAlias(true);
    }
    bars.GetDrawer().SetGraphStyle(DataModel::GUIWidgets::CCurveGraphics::GraphBars);
    CDamage damage;
    for (auto* graph : {&bars, &line})
        graph->GetDrawer().GetRedrawEvents().AddNotify(damage);
    Graphics::CDIBBitmap backdrop(size, 32);
    Canvas canvas(size);
    auto paint = [&](bool whole) {
        Graphics::IDrawSurface& surface = *canvas.surface;
        surface.SaveState();
        std::unique_ptr<Graphics::CSimple2DRegion> area;
        if (!whole) {
            ::ExtSelectClipRgn(surface.GetNativeHandle(), damage.region, RGN_AND);
            area = std::make_unique<Graphics::CSimple2DRegion>(damage.region, false);
            surface.IntersectClipRectangle(area->GetBoundingBox());
        }
        surface.DrawBitmap(backdrop, Core::C2DPoint(), Core::C2DPoint(), size);
        for (auto* graph : {&bars, &line, &band})
            graph->GetDrawer().Draw(surface, area.get());
        surface.RestoreState();
        ::SetRectRgn(damage.region, 0, 0, 0, 0);
    };
    paint(true);
    for (auto _ : state) {
        for (double& v : values)
            v += 0.01 * (random() - 0.5);
        spectrum.SetValue(CSpectrumTable(values));
        paint(!partial);
    }
    for (auto* graph : {&bars, &line})
        graph->GetDrawer().GetRedrawEvents().RemoveNotify(&damage);
    ::DeleteObject(damage.region);
}
BENCHMARK(SpectrumStackTickAndPaint)->Arg(0)->Arg(1)->ArgName("partial");

class CRipple : public virtual Math::IBinaryFunction
{
public:
    double Evaluate(double x, double y) const override { return 0.5 + 0.5 * std::sin(3.0 * x) * std::cos(2.0 * y); }
    IBinaryFunction* Clone() const override { return new CRipple(); }
    const char* GetClassID() const override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

void SurfaceColorMap200x100(benchmark::State& state)
{
    DataModel::Objects::CCaptureSurface surface;
    surface.GetSurfaceInfo().SetXInfo(DataModel::Objects::CParamInfo(2, -1, 1, 0));
    surface.GetSurfaceInfo().SetYInfo(DataModel::Objects::CParamInfo(2, -1, 1, 0));
    surface.GetSurfaceInfo().SetZInfo(DataModel::Objects::CParamInfo(2, 0, 1, 0));
    surface.SetValue(CRipple());
    DataModel::GUIWidgets::CGUISurfaceColorMap map(surface);
    map.GetDrawer().SetLowColor(Graphics::CColor(0, 0, 160));
    map.GetDrawer().SetHighColor(Graphics::CColor(255, 255, 0));
    map.SetSize(C2DSize(200, 100));
    Canvas canvas(C2DSize(200, 100));
    for (auto _ : state)
        map.GetDrawer().Draw(*canvas.surface, nullptr);
    state.SetItemsProcessed(state.iterations() * 200 * 100);
}
BENCHMARK(SurfaceColorMap200x100);

// A clock that moves on by one timer period at every reading, as a steady 50 ms timer sees it.
class CTimerClock : public DataModel::Objects::IStopwatch
{
public:
    void Start() override { now = 0.0; }
    double GetElapsedMilliseconds() const override { return now += 50.0; }
    mutable double now = 0.0;
};

// One 50 ms tick of a 400 x 100 map over 5 s: about four lines due, one sampled.
void CurveOverTimeTick(benchmark::State& state)
{
    DataModel::Objects::CCaptureCurve curve;
    curve.GetCurveInfo().SetXInfo(DataModel::Objects::CParamInfo(2, 0, 1, 0));
    curve.GetCurveInfo().SetYInfo(DataModel::Objects::CParamInfo(2, 0, 1, 0));
    CTimerClock clock;
    DataModel::Controls::CCurveViewer viewer(curve);
    DataModel::GUIWidgets::CGUICurveOverTimeColorMapDrawer drawer(viewer, &clock);
    drawer.SetSize(C2DSize(400, 100));
    for (auto _ : state)
        drawer.OnTimer();
}
BENCHMARK(CurveOverTimeTick);

// A grid zoomed with positions zoom, so that about ten divisions stay visible while the origin lies
// ten times the zoom divisions away: the runs walk there without drawing.
void GridZoomedFarFromItsOrigin(benchmark::State& state)
{
    DataModel::Objects::CParamInfo x(2, 0, 1, 0), y(2, 0, 1, 0);
    DataModel::Controls::CParamViewerConfig xConfig(x), yConfig(y);
    xConfig.SetPositionsCount(11);
    xConfig.EnablePositionsZoom(true);
    xConfig.SetPositionsZoomBaseFactor(10);
    xConfig.SetZoom(static_cast<double>(state.range(0)));
    xConfig.SetOffset(1.0);
    DataModel::GUIWidgets::CGridGraphics grid(xConfig, yConfig);
    grid.SetYLinesVisible(false);
    grid.SetSize(C2DSize(400, 200));
    Canvas canvas(C2DSize(400, 200));
    for (auto _ : state)
        grid.Draw(*canvas.surface, nullptr);
}
BENCHMARK(GridZoomedFarFromItsOrigin)->Arg(1)->Arg(1000)->Arg(100000);

} // namespace
