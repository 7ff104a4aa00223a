#pragma once
// A model surface drawn as a relief in the 3D view: sampled on a regular grid of normalised positions, each
// sample a vertex at the height of its normalised value, coloured between a low and a high colour by that
// height, drawn as filled quads, their outlines or points. Follows the surface and its axes live. Drawn
// in the unit cube of the three axes' positions. GUI thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/HSVColorRamp.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

namespace Pellit::DataModel::GUIWidgets {

enum E3DDrawStyle : int32_t
{
    DrawStylePoints = 0,
    DrawStyleWireframe = 1,
    // Any other value draws solid too.
    DrawStyleSolid = 2,
};

class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    // Grid samples along an axis without a positions count.
    static constexpr int32_t DefaultSamples = 128;
    // Samples along an axis at most, and the smallest step: a skin's positions count or zoom cannot make
    // a frame without end or a scratch buffer without bound.
    static constexpr int32_t MaxSamples = 1024;

    // GUI thread. The surface is borrowed and must outlive the object.
    explicit C3DColorSurface(Objects::IConstCaptureSurface& surface);
    ~C3DColorSurface() override;
    C3DColorSurface(const C3DColorSurface&) = delete;
    C3DColorSurface& operator=(const C3DColorSurface&) = delete;

    // GUI thread. The colour of height 0; an equal colour changes nothing.
    void SetLowColor(const Graphics::CColor& colour);
    // GUI thread. The colour of height 1; an equal colour changes nothing.
    void SetHighColor(const Graphics::CColor& colour);
    const Graphics::CColor& GetLowColor() const { return lowColor; }
    const Graphics::CColor& GetHighColor() const { return highColor; }
    // GUI thread. An E3DDrawStyle value.
    void SetDrawStyle(int32_t style);
    int32_t GetDrawStyle() const { return drawStyle; }
    // GUI thread. The axes' configurations, for whoever sets the skin's attributes.
    Controls::CSurfaceViewer& GetSurfaceViewer() { return viewer; }

protected:
    // GUI thread, inside the view's paint. Leaves the polygon mode it set.
    void DrawContent() override;

private:
    void OnViewerChanged() { OnChanged(); }

    Controls::CSurfaceViewer viewer;
    Graphics::CColor lowColor{0, 0, 0};
    Graphics::CColor highColor{255, 255, 255};
    int32_t drawStyle = DrawStyleSolid;
    CHSVColorRamp ramp;
    // The previous grid column while drawing, kept from frame to frame.
    std::vector<double> columnHeights;
    std::vector<std::array<double, 3>> columnColors;
    Core::TCommand<C3DColorSurface> viewerChanged{this, &C3DColorSurface::OnViewerChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
