/*
 * Builds the grid and ruler widgets of a curve, each with its own viewer; the drawer borrows that
 * viewer's axis configurations, so the viewer is constructed first, and the graphics are
 * disconnected before either is destroyed.
 */
#include "Common/Pellit/DataModel/GUIWidgets/CurveGrid.h"

namespace Pellit::DataModel::GUIWidgets {

CGUICurveGridViewer::CGUICurveGridViewer(Objects::IConstCaptureCurve& curve)
    : viewer(curve),
      drawer(viewer.GetXConfig(), viewer.GetYConfig())
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer() { DisconnectGraphics(); }

CGUICurveRuler::CGUICurveRuler(Objects::IConstCaptureCurve& curve, bool yAxis)
    : viewer(curve),
      drawer(yAxis ? viewer.GetYConfig() : viewer.GetXConfig())
{
    drawer.SetVertical(yAxis ? 1 : 0);
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUICurveRuler::~CGUICurveRuler() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
