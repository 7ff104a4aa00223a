/*
 * Draws a height field over two parameter axes as OpenGL quads, coloured by height through a ramp.
 * The setters ignore an unchanged value, and otherwise store it and call OnChanged. DrawContent
 * takes the grid size and step from the axis configurations, samples one column, then moves across
 * the grid and joins each new column to the one before. It needs a current OpenGL context.
 */
#include "Common/Pellit/DataModel/GUIWidgets/3DColorSurface.h"

#include <GL/gl.h>

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

namespace {
GLenum PolygonModeOf(int32_t style)
{
    switch (style) {
    case DrawStylePoints:
        return GL_POINT;
    case DrawStyleWireframe:
        return GL_LINE;
    // An unknown style is drawn filled.
    default:
        return GL_FILL;
    }
}

// The height held to [0, 1] for its colour; NaN gives 0.
double ClampedHeight(double h) { return std::max(std::min(h, 1.0), 0.0); }
} // namespace

C3DColorSurface::C3DColorSurface(Objects::IConstCaptureSurface& surface) : viewer(surface)
{
    ramp.SetLowColor(lowColor);
    ramp.SetHighColor(highColor);
    viewer.GetChangedEvents().AddNotify(&viewerChanged);
}

C3DColorSurface::~C3DColorSurface() { viewer.GetChangedEvents().RemoveNotify(&viewerChanged); }

void C3DColorSurface::SetLowColor(const Graphics::CColor& colour)
{
    if (colour == lowColor)
        return;
    lowColor = colour;
    ramp.SetLowColor(colour);
    OnChanged();
}

void C3DColorSurface::SetHighColor(const Graphics::CColor& colour)
{
    if (colour == highColor)
        return;
    highColor = colour;
    ramp.SetHighColor(colour);
    OnChanged();
}

void C3DColorSurface::SetDrawStyle(int32_t style)
{
    if (style == drawStyle)
        return;
    drawStyle = style;
    OnChanged();
}

void C3DColorSurface::DrawContent()
{
    const Controls::IParamViewerConfig& xAxis = viewer.GetXConfig();
    const Controls::IParamViewerConfig& yAxis = viewer.GetYConfig();
    int32_t nx = DefaultSamples;
    int32_t ny = DefaultSamples;
    if (xAxis.GetPositionsCount() != -1)
        nx = xAxis.GetZoomedPositionsCount();
    if (yAxis.GetPositionsCount() != -1)
        ny = yAxis.GetZoomedPositionsCount();
    // Fewer than two samples on an axis form no quad, and the divisions below would divide by
    // zero.
    if (nx <= 1 || ny <= 1)
        return;
    double dx = 1.0 / static_cast<double>(nx - 1);
    double dy = 1.0 / static_cast<double>(ny - 1);
    // Steps are measured in window widths, not in the whole range: 11 positions at zoom 4 without
    // positions zoom show 3.5, so the step is 1 / 2.5 = 0.4 and the 11 samples span 4 widths.
    if (const double real = xAxis.GetVisiblePositionsCount(); real > 1.0)
        dx = 1.0 / (real - 1.0);
    if (const double real = yAxis.GetVisiblePositionsCount(); real > 1.0)
        dy = 1.0 / (real - 1.0);
    // Limits the work per paint. The step gets a matching lower bound, so a capped grid still
    // spans at least one window width.
    constexpr double MinStep = 1.0 / (MaxSamples - 1);
    nx = std::min(nx, MaxSamples);
    ny = std::min(ny, MaxSamples);
    dx = std::max(dx, MinStep);
    dy = std::max(dy, MinStep);

    const double alpha = static_cast<double>(GetDrawnOpacity());
    auto colourOf = [this](double h) {
        std::array<double, 3> c{};
        // Only the colour uses the clamped height; the vertex keeps the real one, so a height of
        // 1.2 is drawn at 1.2 in the colour of 1.
        ramp.GetColorComponents(ClampedHeight(h), c[0], c[1], c[2]);
        return c;
    };
    auto vertex = [alpha](const std::array<double, 3>& c, double x, double y, double z) {
        ::glColor4d(c[0], c[1], c[2], alpha);
        ::glVertex3d(x, y, z);
    };

    ::glPolygonMode(GL_FRONT_AND_BACK, PolygonModeOf(drawStyle));
    ::glBegin(GL_QUADS);
    // One column of samples is kept, so each grid point is evaluated once: a 3 by 3 grid takes 9
    // evaluations, where four per quad would take 16.
    columnHeights.resize(static_cast<size_t>(ny));
    columnColors.resize(static_cast<size_t>(ny));
    // Unclamped, so a zoomed surface may begin outside the window, at a negative position.
    double x0 = xAxis.GetStartPosition(false);
    double y = yAxis.GetStartPosition(false);
    for (int32_t j = 0; j < ny; ++j) {
        const double h = viewer.GetZPosition(x0, y, false);
        columnHeights[j] = h;
        columnColors[j] = colourOf(h);
        y += dy;
    }
    for (int32_t i = 1; i < nx; ++i) {
        const double x1 = x0 + dx;
        y = yAxis.GetStartPosition(false);
        // The previous column's first sample, about to be replaced by the new column's.
        double previousHeight = columnHeights[0];
        std::array<double, 3> previousColour = columnColors[0];
        columnHeights[0] = viewer.GetZPosition(x1, y, false);
        columnColors[0] = colourOf(columnHeights[0]);
        // On entry to each step, entries up to j belong to the new column and later ones to the
        // old; previousHeight and previousColour hold the old sample at j, which the buffers have
        // already lost.
        for (int32_t j = 0; j + 1 < ny; ++j) {
            const double yNext = y + dy;
            const double hNext = viewer.GetZPosition(x1, yNext, false);
            const std::array<double, 3> cNext = colourOf(hNext);
            // The corners go around the quad's edge; swapping two neighbours would make it cross
            // itself.
            vertex(previousColour, x0, y, previousHeight);
            vertex(columnColors[j], x1, y, columnHeights[j]);
            vertex(cNext, x1, yNext, hNext);
            vertex(columnColors[j + 1], x0, yNext, columnHeights[j + 1]);
            // The old sample at j + 1 must be saved before the new one overwrites it, since the
            // next quad needs both.
            previousHeight = columnHeights[j + 1];
            previousColour = columnColors[j + 1];
            columnHeights[j + 1] = hNext;
            columnColors[j + 1] = cNext;
            y = yNext;
        }
        x0 = x1;
    }
    ::glEnd();
}

} // namespace Pellit::DataModel::GUIWidgets
