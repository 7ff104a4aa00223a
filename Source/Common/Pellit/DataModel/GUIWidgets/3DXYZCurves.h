#pragma once
// A 3D curve made of two model curves sampled in step over their input ranges (x from the first, y from
// the second, depth the mean of the two input positions), drawn as a polyline plus a half-transparent
// band from the curve to the line through the two curves' origin values. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

namespace Pellit::DataModel::GUIWidgets {

class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    static constexpr int32_t DefaultPositionsCount = 1024;
    // Drawn samples at most, whatever count a skin sets.
    static constexpr int32_t MaxDrawnPositions = 65536;

    // GUI thread. Both curves are borrowed and must outlive the object.
    C3DXYZCurves(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve);
    ~C3DXYZCurves() override;
    C3DXYZCurves(const C3DXYZCurves&) = delete;
    C3DXYZCurves& operator=(const C3DXYZCurves&) = delete;

    // GUI thread. The colour of line and band; an equal colour changes nothing.
    void SetColor(const Graphics::CColor& colour);
    const Graphics::CColor& GetColor() const { return color; }
    // GUI thread. Samples along the curves; below 2 nothing is drawn, above MaxDrawnPositions that many.
    void SetPositionsCount(int32_t count);
    int32_t GetPositionsCount() const { return positionsCount; }
    // GUI thread.
    Controls::CCurveViewer& GetXCurveViewer() { return xViewer; }
    Controls::CCurveViewer& GetYCurveViewer() { return yViewer; }

protected:
    // GUI thread, inside the view's paint.
    void DrawContent() override;

private:
    void OnViewerChanged() { OnChanged(); }

    Controls::CCurveViewer xViewer;
    Controls::CCurveViewer yViewer;
    Graphics::CColor color{0, 0, 0};
    int32_t positionsCount = DefaultPositionsCount;
    Core::TCommand<C3DXYZCurves> viewerChanged{this, &C3DXYZCurves::OnViewerChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
