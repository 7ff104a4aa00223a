#include "Common/Pellit/DataModel/GUIWidgets/CurveGrid.h"

namespace Pellit::DataModel::GUIWidgets {

CGUICurveGridViewer::CGUICurveGridViewer(Objects::IConstCaptureCurve& curve)
    : viewer(curve),
      drawer(viewer.GetXConfig(), viewer.GetYConfig())
{
    ConnectGraphics();
}

CGUICurveGridViewer::~CGUICurveGridViewer() { DisconnectGraphics(); }

CGUIXCurveRuler::CGUIXCurveRuler(Objects::IConstCaptureCurve& curve) : viewer(curve), drawer(viewer.GetXConfig())
{
    drawer.SetVertical(0);
    ConnectGraphics();
}

CGUIXCurveRuler::~CGUIXCurveRuler() { DisconnectGraphics(); }

CGUIYCurveRuler::CGUIYCurveRuler(Objects::IConstCaptureCurve& curve) : viewer(curve), drawer(viewer.GetYConfig())
{
    drawer.SetVertical(1);
    ConnectGraphics();
}

CGUIYCurveRuler::~CGUIYCurveRuler() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
