/*
 * Paints a parameter's colour scale by filling a strip bitmap one pixel thick, one pixel per
 * position, and stretching it over the whole widget. Colours come from the ramp, by where each
 * position's value lies between the parameter's minimum and maximum. The colour and orientation
 * setters only invalidate; the strip is refilled in Draw.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ColorScale.h"

#include <algorithm>
#include <cstdint>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& config) : config(config)
{
    config.GetConfigurationEventProvider().AddNotify(redrawListener);
}

CColorScaleGraphics::~CColorScaleGraphics() { config.GetConfigurationEventProvider().RemoveNotify(&redrawListener); }

void CColorScaleGraphics::SetLowColor(const Graphics::CColor& colour)
{
    ramp.SetLowColor(colour);
    Invalidate();
}

void CColorScaleGraphics::SetHighColor(const Graphics::CColor& colour)
{
    ramp.SetHighColor(colour);
    Invalidate();
}

// Zero is horizontal; any other value is vertical, with the highest position at the top.
void CColorScaleGraphics::SetOrientation(uint32_t newOrientation)
{
    if (newOrientation == orientation)
        return;
    orientation = newOrientation;
    Invalidate();
}

bool CColorScaleGraphics::HitTest(const Core::C2DPoint&) { return true; }

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DRectangle area(Core::C2DPoint(0, 0), size);
    surface.IntersectClipRectangle(area);
    const bool vertical = orientation != 0;
    const int32_t length = vertical ? size.height : size.width;
    int64_t n = length;
    const double visible = config.GetVisiblePositionsCount();
    // A count of -1 means one position per pixel; any other count is rounded to the nearest whole,
    // so 12.4 gives 12.
    if (visible != -1.0)
        n = Core::SaturateToInt64(visible + 0.5);
    // Bounds the loop and the bitmap, and lets n fit the int32_t casts below.
    n = std::min<int64_t>(n, MaxStripLength);

    if (n > 1) {
        const Objects::IConstParamInfo& info = config.GetParamInfo();
        const double min = info.GetMin();
        const double max = info.GetMax();
        const int32_t wanted = static_cast<int32_t>(std::max<int64_t>(n, std::min(length, MaxStripLength)));
        const Core::C2DSize stripSize = strip.GetSize();
        // The strip only grows along the drawn axis, so it may be longer than n. After a change of
        // orientation its other side is 1 pixel, too short, and it is reshaped.
        if ((vertical ? stripSize.height : stripSize.width) < wanted)
            strip.SetSize(vertical ? Core::C2DSize(1, wanted) : Core::C2DSize(wanted, 1));
        auto* words = static_cast<uint32_t*>(strip.GetBits());
        if (!words)
            return;
        // Bottom-up rows: the top row of a column strip is the last word.
        const int32_t rows = strip.GetSize().height;
        Graphics::CColor colour(0, 0, 0);
        // With n = 11 the step is 0.1, and both end positions are included.
        const double step = 1.0 / static_cast<double>(n - 1);
        double p = vertical ? 1.0 : 0.0;
        for (int64_t i = 0; i < n; ++i) {
            const double value = config.GetValueFromPosition(p);
            // The colour follows the value, not the position: 25 in a range of 0 to 100 gives
            // 0.25. An empty range skips the division by zero.
            const double t = max == min ? value - min : (value - min) / (max - min);
            ramp.GetColor(t, colour);
            const uint32_t word = 0xFF000000u | static_cast<uint32_t>(colour.red) << 16 |
                                  static_cast<uint32_t>(colour.green) << 8 | colour.blue;
            // In a vertical strip of 200 rows with n = 11, the first sample goes to word 199 and
            // the last to word 189, the top 11 rows that the source rectangle below reads.
            words[vertical ? rows - 1 - i : i] = word;
            p = vertical ? p - step : p + step;
        }
    }
    if (n < 1)
        return;
    const Core::C2DSize stripSize = strip.GetSize();
    const int32_t count = static_cast<int32_t>(n);
    // The fill is skipped for a single position, so the strip's size and handle are checked here
    // and not taken for granted.
    if ((vertical ? stripSize.height : stripSize.width) < count || !strip.GetNativeHandle())
        return;
    surface.DrawBitmapStretched(static_cast<const Graphics::IBitmap&>(strip),
                                vertical ? Core::C2DRectangle(0, 0, 1, count) : Core::C2DRectangle(0, 0, count, 1),
                                area);
}

// The drawer hooks into the configuration when built and unhooks when destroyed, so the
// configuration must be built first and destroyed last.
CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo& info) : config(info), drawer(config)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
