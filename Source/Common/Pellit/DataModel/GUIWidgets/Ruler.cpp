/*
 * Draws value labels along an axis by walking positions from the configuration's default one,
 * first upwards to 1 and then downwards to 0. For each position the private parameter gets the
 * value found there, and the text drawer, which shows that parameter through its viewer, draws at
 * a surface origin moved to the label. The widget at the end owns a configuration and such a
 * drawer.
 */
#include "Common/Pellit/DataModel/GUIWidgets/Ruler.h"

#include <algorithm>

#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;
using GraphPixels::Round;
using GraphPixels::Trunc;

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config) : config(config)
{
    textDrawer.SetTransparent(true);
    textDrawer.SetAutoSize(true);
    config.GetConfigurationEventProvider().AddNotify(changeListener);
}

CGUIRulerGraphics::~CGUIRulerGraphics() { config.GetConfigurationEventProvider().RemoveNotify(&changeListener); }

void CGUIRulerGraphics::SetTextColor(const Graphics::CColor& colour)
{
    if (colour == textDrawer.GetTextColor())
        return;
    textDrawer.SetTextColor(colour);
    Invalidate();
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font)
{
    textDrawer.SetFont(font);
    Invalidate();
}

void CGUIRulerGraphics::SetMargin(int32_t value)
{
    if (value == margin)
        return;
    margin = value;
    Invalidate();
}

void CGUIRulerGraphics::SetCentered(bool value)
{
    if (value == centered)
        return;
    centered = value;
    Invalidate();
}

void CGUIRulerGraphics::SetVertical(int32_t value)
{
    if (value == vertical)
        return;
    vertical = value;
    Invalidate();
}

void CGUIRulerGraphics::FitHeightToText()
{
    const Core::C2DSize text = textDrawer.MeasureText(0);
    // A measured height of zero leaves the size as it is, so the ruler does not collapse.
    if (text.height != 0)
        SetSize(Core::C2DSize(GetSize().width, text.height));
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    surface.SetTextBackgroundMode(true);
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    double N = config.GetVisiblePositionsCount();
    if (N == -1.0)
        N = w;
    // Written as a negation so that NaN returns too; a count of 1 would divide by zero below.
    if (!(N > 1.0))
        return;
    labelParam.GetParamInfo().CopyFrom(config.GetParamInfo());
    // With 11 positions d is 0.1; a width of 101 without margin gives L = 100, so labels stand 10
    // pixels apart.
    const double d = 1.0 / (N - 1.0);
    const bool isVertical = vertical != 0;
    // Margins beyond the drawer are kept in 64 bits: L may come out negative, never overflowed.
    const int64_t L = static_cast<int64_t>(isVertical ? h : w) - 2 * int64_t{margin} - 1;
    const double length = static_cast<double>(L);

    C2DPoint corner(0, 0);
    // OffsetOrigin is relative, so corner remembers where the origin is: going from x = 10 to x =
    // 20 offsets by 10, not 20.
    auto drawAt = [&](int32_t x, int32_t y) {
        const C2DPoint at(std::clamp(x, -GraphPixels::CoordinateLimit, GraphPixels::CoordinateLimit),
                          std::clamp(y, -GraphPixels::CoordinateLimit, GraphPixels::CoordinateLimit));
        surface.OffsetOrigin(Core::C2DVector(at.x - corner.x, at.y - corner.y));
        corner = at;
        textDrawer.Draw(surface, nullptr);
    };
    auto setLabel = [&](double p) { labelParam.SetValue(config.GetValueFromPosition(p)); };
    const double p0 = config.GetDefaultPosition(false);
    setLabel(p0);
    labelViewer.Update();
    int32_t lift = 0;
    // Reads the text size of the current label, so setLabel must come first. Vertical positions
    // count up from the bottom edge, with the text aligned to the right.
    auto place = [&](double p) {
        const Core::C2DSize text = textDrawer.GetSize();
        if (isVertical) {
            const int32_t y = Trunc(static_cast<double>(h) - Round(p * length) - margin) - lift;
            drawAt(Trunc(static_cast<double>(w) - text.width - 1), y);
        } else {
            const int32_t x = Trunc(static_cast<double>(Round(p * length)) + margin) - (centered ? text.width / 2 : 0);
            drawAt(x, 0);
        }
    };
    // Taken once from the first label, so that one lift serves the whole axis.
    if (isVertical && centered)
        lift = textDrawer.GetSize().height / 2;
    place(p0);
    auto run = [&](double dp, auto inside) {
        double p = p0 + dp;
        for (int32_t i = 0; i < MaxRunLabels && inside(p); ++i) {
            setLabel(p);
            place(p);
            // A step too small to change p would draw the same label until MaxRunLabels.
            const double next = p + dp;
            if (next == p)
                return;
            p = next;
        }
    };
    // Half a division of slack keeps the end label when repeated addition lands just past 1.
    run(d, [&](double p) { return p <= 1.0 + d / 2.0; });
    run(-d, [&](double p) { return p >= -d / 2.0; });
}

// The drawer holds a reference to config, which is declared before it and so outlives it.
CGUIRuler::CGUIRuler(const Objects::IConstParamInfo& info) : config(info), drawer(config)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIRuler::~CGUIRuler() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
