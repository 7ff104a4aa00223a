/*
 * Samples two curve viewers at evenly spaced input positions and draws the result in two passes,
 * first the line and then the band. Each input has its own start and step, so the two ranges may
 * differ while sample i of one still pairs with sample i of the other. Both viewers report changes
 * through one command, which leads to OnChanged.
 */
#include "Common/Pellit/DataModel/GUIWidgets/3DXYZCurves.h"

#include <GL/gl.h>

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

C3DXYZCurves::C3DXYZCurves(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve)
    : xViewer(xCurve),
      yViewer(yCurve)
{
    xViewer.GetChangedEvents().AddNotify(&viewerChanged);
    yViewer.GetChangedEvents().AddNotify(&viewerChanged);
}

C3DXYZCurves::~C3DXYZCurves()
{
    // The command is declared after the viewers and so is destroyed before them; it must be off
    // their lists by then.
    xViewer.GetChangedEvents().RemoveNotify(&viewerChanged);
    yViewer.GetChangedEvents().RemoveNotify(&viewerChanged);
}

void C3DXYZCurves::SetColor(const Graphics::CColor& colour)
{
    if (colour == color)
        return;
    color = colour;
    OnChanged();
}

void C3DXYZCurves::SetPositionsCount(int32_t count)
{
    if (count == positionsCount)
        return;
    positionsCount = count;
    OnChanged();
}

void C3DXYZCurves::DrawContent()
{
    // The limit is applied here and not in the setter, so GetPositionsCount still returns the
    // count that was set.
    const int32_t n = std::min(positionsCount, MaxDrawnPositions);
    if (n < 2)
        return;
    const Controls::IParamViewerConfig& xInput = xViewer.GetXConfig();
    const Controls::IParamViewerConfig& yInput = yViewer.GetXConfig();
    const double aStart = xInput.GetStartPosition(false);
    // Both ends are sampled, hence n - 1 steps: 5 samples over 0 to 1 are 0.25 apart. The return
    // above keeps the divisor from being zero.
    const double aStep = (xInput.GetEndPosition(false) - aStart) / static_cast<double>(n - 1);
    const double bStart = yInput.GetStartPosition(false);
    const double bStep = (yInput.GetEndPosition(false) - bStart) / static_cast<double>(n - 1);
    constexpr float ByteToUnit = 1.0f / 255.0f;
    const float r = color.red * ByteToUnit, g = color.green * ByteToUnit, b = color.blue * ByteToUnit;

    ::glBegin(GL_LINES);
    ::glColor4f(r, g, b, GetDrawnOpacity());
    double a = aStart, bb = bStart;
    for (int32_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(xViewer.GetYPosition(a, false));
        const float y = static_cast<float>(yViewer.GetYPosition(bb, false));
        const float z = static_cast<float>((a + bb) * 0.5);
        // Inner vertices twice: the pairs form a polyline of n - 1 segments.
        ::glVertex3f(x, y, z);
        // With n = 5 this emits 1 + 3 * 2 + 1 = 8 vertices, which GL_LINES takes as 4 joined
        // segments.
        if (i != 0 && i != n - 1)
            ::glVertex3f(x, y, z);
        a += aStep;
        bb += bStep;
    }
    ::glEnd();

    ::glBegin(GL_QUADS);
    ::glColor4f(r, g, b, GetDrawnOpacity() * 0.5f);
    const float ox = static_cast<float>(xViewer.GetYConfig().GetDefaultPosition(false));
    const float oy = static_cast<float>(yViewer.GetYConfig().GetDefaultPosition(false));
    // Starts over and repeats the same additions as the line pass, so the band's edge falls on the
    // line's own vertices.
    a = aStart;
    bb = bStart;
    float px = static_cast<float>(xViewer.GetYPosition(a, false));
    float py = static_cast<float>(yViewer.GetYPosition(bb, false));
    float pz = static_cast<float>((a + bb) * 0.5);
    for (int32_t i = 0; i + 1 < n; ++i) {
        a += aStep;
        bb += bStep;
        const float nx = static_cast<float>(xViewer.GetYPosition(a, false));
        const float ny = static_cast<float>(yViewer.GetYPosition(bb, false));
        const float nz = static_cast<float>((a + bb) * 0.5);
        ::glVertex3f(ox, oy, pz);
        ::glVertex3f(px, py, pz);
        ::glVertex3f(nx, ny, nz);
        ::glVertex3f(ox, oy, nz);
        // The far edge of this quad becomes the near edge of the next, so each sample is computed
        // only once in this pass.
        px = nx;
        py = ny;
        pz = nz;
    }
    ::glEnd();
}

} // namespace Pellit::DataModel::GUIWidgets
