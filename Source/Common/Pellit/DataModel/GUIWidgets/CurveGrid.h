#pragma once
// The background and scales of a curve graph drawn from the curve itself: a grid and x and y rulers on
// the axis configurations of their own curve viewer. GUI thread only.

#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"
#include "Common/Pellit/DataModel/GUIWidgets/Ruler.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

// Every widget here borrows its curve, which must outlive it, and is display only.
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveGridViewer(Objects::IConstCaptureCurve& curve);
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CCurveViewer& GetViewer() noexcept { return viewer; }
    CGridGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CCurveViewer viewer;
    CGridGraphics drawer;
};

// The labels of one of the curve's axes, along the widget's length or height as the axis says.
class CGUICurveRuler : public GUI::CLightWidget
{
public:
    ~CGUICurveRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CCurveViewer& GetViewer() noexcept { return viewer; }
    CGUIRulerGraphics& GetDrawer() noexcept { return drawer; }

protected:
    // yAxis: the labels of the y axis, drawn vertically; otherwise those of the x axis, drawn horizontally.
    CGUICurveRuler(Objects::IConstCaptureCurve& curve, bool yAxis);

private:
    Controls::CCurveViewer viewer;
    CGUIRulerGraphics drawer;
};

// Horizontal labels of the curve's x axis, whatever the orientation of the curve graph.
class CGUIXCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIXCurveRuler(Objects::IConstCaptureCurve& curve) : CGUICurveRuler(curve, false) {}
};

// Vertical labels of the curve's y axis.
class CGUIYCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIYCurveRuler(Objects::IConstCaptureCurve& curve) : CGUICurveRuler(curve, true) {}
};

} // namespace Pellit::DataModel::GUIWidgets
