#pragma once
// The curve graph: one curve plotted through its viewer as a polyline or a bar graph, plain or
// anti-aliased, with the x axis horizontal or vertical, on a transparent background. GUI thread only.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PlotGraphics.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

// Samples the curve at a draw and keeps the samples for the draws that follow, until the viewer reports a
// change or the size, orientation or graph settings differ: a drawer that only repaints over a moving one
// asks its curve nothing, and its antialiased polyline is not traced again. Positions are always asked unclamped, so
// values beyond an axis land outside the drawer and are cut by the clip.
class CCurveGraphics : public CPlotGraphicsBase
{
public:
    enum : int32_t
    {
        GraphPolyline = 0,
        GraphBars = 1
    };
    // No draw samples more positions than this, whatever sample rate or positions count a skin gives:
    // beyond it the positions are spread evenly over the axis instead.
    static constexpr int32_t MaxPositions = 1 << 16;

    // The viewer is borrowed and must outlive the drawer.
    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    CCurveGraphics(const CCurveGraphics&) = delete;
    CCurveGraphics& operator=(const CCurveGraphics&) = delete;
    ~CCurveGraphics() override;

    // Each setter redraws only on a change.
    // 0 polyline, 1 bar graph.
    void SetGraphStyle(int32_t style);
    int32_t GetGraphStyle() const noexcept { return graphStyle; }
    // Sample positions per pixel of a continuous x axis; an equal rate or NaN is ignored.
    void SetSampleRate(float rate);
    float GetSampleRate() const noexcept { return sampleRate; }

    // How far the zoomed curve reaches beyond the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;

    // GUI thread, when the host paints.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    // Near the polyline (two rows above to one below), or inside a bar.
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return true; }

private:
    void OnZoom()
    {
        samplesStale = true;
        extraPixelsEvents.Notify();
    }
    void OnChanged()
    {
        samplesStale = true;
        Invalidate();
    }
    // The viewer's y positions at the x positions `at`: those of the last draw while the viewer reported
    // no change and the positions are the same.
    const std::vector<double>& Samples(const std::vector<double>& at);
    void DrawPolyline(Graphics::IDrawSurface& surface, int32_t n, float step);
    void DrawBars(Graphics::IDrawSurface& surface, float step);

    Controls::ICurveViewer& viewer;
    int32_t graphStyle = GraphPolyline;
    float sampleRate = 1.0f;
    std::vector<double> samples;
    std::vector<double> sampleAt;
    bool samplesStale = true;
    // The antialiased polyline's runs as the last draw traced them: an unchanged curve drawn again at the
    // same place blends their pixels without tracing (a response curve over a moving spectrum).
    std::vector<Graphics::CAntialiasedStroke> strokes;
    // Each draw's sample places and pixel points, kept so that a draw of a moving curve allocates nothing.
    std::vector<float> drawTs;
    std::vector<double> drawAt;
    std::vector<Core::C2DFloatPoint> drawPoints;
    std::vector<Core::C2DPoint> drawPlainPoints;
    // What the polyline's points were placed for; with the samples unchanged, equal places give equal points.
    struct CPolylinePlace
    {
        int32_t n = 0;
        float step = 0.0f;
        Core::C2DSize size;
        bool vertical = false;
        bool antiAlias = false;
        bool operator==(const CPolylinePlace& other) const
        {
            // The step compares by its bits: a draw with a NaN step is never taken for another.
            return n == other.n && std::memcmp(&step, &other.step, sizeof step) == 0 && size == other.size &&
                   vertical == other.vertical && antiAlias == other.antiAlias;
        }
    };
    CPolylinePlace keptPlace;
    bool polylineKept = false;
    bool polylineClosing = false;
    Core::C2DFloatPoint closingPoint;
    Core::C2DPoint closingPlainPoint;
    Core::TCommand<CCurveGraphics> zoomListener{this, &CCurveGraphics::OnZoom};
    Core::TCommand<CCurveGraphics> changeListener{this, &CCurveGraphics::OnChanged};
};

// The windowless curve graph over a curve object; display only, it does not take the focus.
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    // The curve is borrowed and must outlive the widget.
    explicit CGUICurveViewer(Objects::IConstCaptureCurve& curve);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CCurveViewer& GetViewer() noexcept { return viewer; }
    CCurveGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CCurveViewer viewer;
    CCurveGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
