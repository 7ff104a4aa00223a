#pragma once
// The XY curves graph: two curves sampled at the same positions of their x axes, the first one's value
// across and the second one's up, drawn as dots or as a connected curve. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PlotGraphics.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

class CXYCurvesGraphics : public CPlotGraphicsBase
{
public:
    enum EGraphStyle : int32_t
    {
        GraphDots = 0,
        GraphCurve = 1
    };
    // A draw samples at most this many points; the stored count stays as set.
    static constexpr int32_t MaxPositions = 1 << 16;

    // Both viewers are borrowed and must outlive the drawer.
    CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
    CXYCurvesGraphics(const CXYCurvesGraphics&) = delete;
    CXYCurvesGraphics& operator=(const CXYCurvesGraphics&) = delete;
    ~CXYCurvesGraphics() override;

    // Each setter redraws only on a change.
    void SetGraphStyle(EGraphStyle style);
    EGraphStyle GetGraphStyle() const noexcept { return graphStyle; }
    // Sample points per draw; 1 or less draws nothing.
    void SetPositionsCount(int32_t count);
    int32_t GetPositionsCount() const noexcept { return positionsCount; }

    // Of the two value axes, which become the screen axes.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;

    // GUI thread, when the host paints.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return true; }

private:
    void OnZoom() { extraPixelsEvents.Notify(); }
    void OnChanged() { Invalidate(); }

    Controls::ICurveViewer& xViewer;
    Controls::ICurveViewer& yViewer;
    EGraphStyle graphStyle = GraphDots;
    int32_t positionsCount = 1024;
    Core::TCommand<CXYCurvesGraphics> zoomListener{this, &CXYCurvesGraphics::OnZoom};
    Core::TCommand<CXYCurvesGraphics> changeListener{this, &CXYCurvesGraphics::OnChanged};
};

// The windowless XY graph over two curves (borrowed, they must outlive it); display only.
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CCurveViewer& GetXViewer() noexcept { return xViewer; }
    Controls::CCurveViewer& GetYViewer() noexcept { return yViewer; }
    CXYCurvesGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CCurveViewer xViewer;
    Controls::CCurveViewer yViewer;
    CXYCurvesGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
