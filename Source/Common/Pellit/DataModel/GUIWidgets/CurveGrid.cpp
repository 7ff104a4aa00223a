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

CGUIXCurveRuler::CGUIXCurveRuler(Objects::IConstCaptureCurve& curve) : viewer(curve), drawer(viewer.GetXConfig())
{
    drawer.SetVertical(0);
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler() { DisconnectGraphics(); }

CGUIYCurveRuler::CGUIYCurveRuler(Objects::IConstCaptureCurve& curve) : viewer(curve), drawer(viewer.GetYConfig())
{
    drawer.SetVertical(1);
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
