#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveOverTimeColorMap.h"
#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"
#include "Common/Pellit/DataModel/GUIWidgets/SurfaceColorMap.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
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
