#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;

// Draws full-height and full-width lines, skipping those that the surface's clip would cut away
// entirely (the output stays the same; a zoomed axis can put most of its divisions there), and sets a
// pen on the surface only when it differs from the one in use.
class CGridGraphics::CLines
{
public:
    CLines(Graphics::IDrawSurface& surface, const Core::C2DSize& size)
        : surface(surface),
          size(size),
          clip(surface.GetClipRectangle())
    {}

    void Vertical(int64_t x, const CPen& pen)
    {
        if (x < clip.x || x >= clip.Right())
            return;
        Use(pen);
        const auto column = static_cast<int32_t>(x);
        surface.DrawLine(C2DPoint(column, 0), C2DPoint(column, size.height));
    }
    void Horizontal(int64_t y, const CPen& pen)
    {
        if (y < clip.y || y >= clip.Bottom())
            return;
        Use(pen);
        const auto row = static_cast<int32_t>(y);
        surface.DrawLine(C2DPoint(0, row), C2DPoint(size.width, row));
    }

private:
    void Use(const CPen& pen)
    {
        if (inUse && pen.colour == current.colour && pen.style == current.style)
            return;
        surface.SetColor(pen.colour);
        surface.SetPenStyle(pen.style);
        current = pen;
        inUse = true;
    }

    Graphics::IDrawSurface& surface;
    Core::C2DSize size;
    Core::C2DRectangle clip;
    CPen current;
    bool inUse = false;
};

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig)
    : xConfig(xConfig),
      yConfig(yConfig)
{
    for (Controls::IParamViewerConfig* config : {&xConfig, &yConfig}) {
        config->GetConfigurationEventProvider().AddNotify(changeListener);
        config->GetZoomEventProvider().AddNotify(zoomListener);
    }
    GetSizeEvents().AddNotify(zoomListener);
}

CGridGraphics::~CGridGraphics()
{
    for (Controls::IParamViewerConfig* config : {&xConfig, &yConfig}) {
        config->GetConfigurationEventProvider().RemoveNotify(&changeListener);
        config->GetZoomEventProvider().RemoveNotify(&zoomListener);
    }
    GetSizeEvents().RemoveNotify(&zoomListener);
}

template <class T>
void CGridGraphics::Store(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void CGridGraphics::SetXLinesVisible(bool visible) { Store(xLinesVisible, visible); }
void CGridGraphics::SetYLinesVisible(bool visible) { Store(yLinesVisible, visible); }
void CGridGraphics::SetColor(const Graphics::CColor& colour) { Store(mainPen.colour, colour); }
void CGridGraphics::SetPenStyle(int32_t style) { Store(mainPen.style, style); }
void CGridGraphics::SetOriginColor(const Graphics::CColor& colour) { Store(originPen.colour, colour); }
void CGridGraphics::SetOriginPenStyle(int32_t style) { Store(originPen.style, style); }
void CGridGraphics::SetSubdivColor(const Graphics::CColor& colour) { Store(subdivPen.colour, colour); }
void CGridGraphics::SetSubdivPenStyle(int32_t style) { Store(subdivPen.style, style); }
void CGridGraphics::SetXSubdivCount(int32_t count) { Store(xSubdivCount, count); }
void CGridGraphics::SetYSubdivCount(int32_t count) { Store(ySubdivCount, count); }

double CGridGraphics::GetXExtraPixels() const
{
    return (xConfig.GetZoom() - 1.0) * static_cast<double>(GetSize().width);
}

double CGridGraphics::GetYExtraPixels() const
{
    return (yConfig.GetZoom() - 1.0) * static_cast<double>(GetSize().height);
}

namespace {

int64_t RoundPixel(double x) noexcept { return Core::SaturateToInt64(x + 0.5); }

// The subdivision offsets off(k) = trunc(k d / (S + 1) L + 0.5), k = 1 .. S; equal neighbours are kept
// once, since drawing a line twice with the same pen changes nothing.
std::vector<int64_t> SubdivisionOffsets(int32_t count, double d, int32_t L)
{
    std::vector<int64_t> offsets;
    const int32_t S = std::clamp(count, 0, CGridGraphics::MaxSubdivisions);
    for (int32_t k = 1; k <= S; ++k) {
        const int64_t off = RoundPixel(k * d / (S + 1) * L);
        if (offsets.empty() || offsets.back() != off)
            offsets.push_back(off);
    }
    return offsets;
}

// One run of division lines from p0 + dp onwards. pixel(p) maps a position; a run ends at the first
// pixel that outside(q) rejects, after drawing that division's subdivision lines still inside.
// Subdivision lines lie at q + sign x off(k), towards the origin.
template <class Pixel, class Outside, class Line>
void Run(double p0, double dp, int64_t sign, const std::vector<int64_t>& offsets, Pixel pixel, Outside outside,
         Line line, const void* mainPen, const void* subdivPen)
{
    double p = p0 + dp;
    for (int64_t steps = 0; steps < CGridGraphics::MaxRunSteps; ++steps) {
        const int64_t q = pixel(p);
        if (outside(q)) {
            for (int64_t off : offsets)
                if (!outside(q + sign * off))
                    line(q + sign * off, subdivPen);
            return;
        }
        for (int64_t off : offsets)
            line(q + sign * off, subdivPen);
        line(q, mainPen);
        const double next = p + dp;
        // A step too small to move the position would never reach the end.
        if (next == p)
            return;
        p = next;
    }
}

} // namespace

void CGridGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    if (w < 1 || h < 1)
        return;
    const int32_t W = w - 1, H = h - 1;
    surface.SaveState();
    surface.SetTextBackgroundMode(true);
    CLines lines(surface, size);

    double N = xConfig.GetVisiblePositionsCount();
    if (N == -1.0)
        N = w;
    const double px0 = xConfig.GetDefaultPosition(false);
    // On a one-pixel axis every division lands on pixel 0, where the origin line lies.
    if (N > 1.0 && xLinesVisible && W > 0 && std::isfinite(px0)) {
        const double d = 1.0 / (N - 1.0);
        const std::vector<int64_t> offsets = SubdivisionOffsets(xSubdivCount, d, W);
        auto column = [&](double p) { return RoundPixel(p * W); };
        auto line = [&](int64_t x, const void* pen) { lines.Vertical(x, *static_cast<const CPen*>(pen)); };
        Run(
            px0, d, -1, offsets, column, [&](int64_t x) { return x >= w; }, line, &mainPen, &subdivPen);
        Run(
            px0, -d, 1, offsets, column, [&](int64_t x) { return x < 0; }, line, &mainPen, &subdivPen);
    }

    double M = yConfig.GetVisiblePositionsCount();
    if (M == -1.0)
        M = h;
    const double py0 = yConfig.GetDefaultPosition(false);
    if (M > 1.0 && yLinesVisible && std::isfinite(py0)) {
        const double d = 1.0 / (M - 1.0);
        auto row = [&](double p) { return h - RoundPixel(p * H) - 1; };
        lines.Horizontal(row(py0), originPen);
        if (H > 0) {
            const std::vector<int64_t> offsets = SubdivisionOffsets(ySubdivCount, d, H);
            auto line = [&](int64_t y, const void* pen) { lines.Horizontal(y, *static_cast<const CPen*>(pen)); };
            Run(
                py0, d, 1, offsets, row, [&](int64_t y) { return y < 0; }, line, &mainPen, &subdivPen);
            Run(
                py0, -d, -1, offsets, row, [&](int64_t y) { return y >= h; }, line, &mainPen, &subdivPen);
        }
    }

    if (N > 0.0 && xLinesVisible && std::isfinite(px0))
        lines.Vertical(RoundPixel(px0 * W), originPen);
    surface.RestoreState();
}

CGUIGrid::CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo)
    : xConfig(xInfo),
      yConfig(yInfo),
      drawer(xConfig, yConfig)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIGrid::~CGUIGrid() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
