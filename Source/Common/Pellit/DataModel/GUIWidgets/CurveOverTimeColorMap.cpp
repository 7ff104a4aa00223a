/*
 * Paints a curve's values over time as colours in a bitmap used as a ring, one line per time step.
 * The widget's timer calls OnTimer, which fits the ring to the size and axis in UpdateGeometry,
 * lets RenderNewSteps write the lines that have fallen due by the stopwatch, and asks for a
 * repaint. Draw unrolls the ring so that the newest line lies at one edge. currentStep is the
 * newest line, or -1 while there is none; RestartHistory resets it together with the samples and
 * the clock.
 */
#include "Common/Pellit/DataModel/GUIWidgets/CurveOverTimeColorMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

// Without a given stopwatch the drawer creates and owns one. A given one is only borrowed, yet
// RestartHistory starts it anew, so its reading belongs to this drawer.
CGUICurveOverTimeColorMapDrawer::CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                                                 Objects::IStopwatch* given)
    : viewer(viewer),
      ownStopwatch(given ? nullptr : new Objects::CPreciseStopwatch()),
      stopwatch(given ? given : ownStopwatch.get())
{
    GetSizeEvents().AddNotify(zoomListener);
    viewer.GetZoomEvents().AddNotify(zoomListener);
    viewer.GetChangedEvents().AddNotify(changeListener);
    RestartHistory();
}

CGUICurveOverTimeColorMapDrawer::~CGUICurveOverTimeColorMapDrawer()
{
    GetSizeEvents().RemoveNotify(&zoomListener);
    viewer.GetZoomEvents().RemoveNotify(&zoomListener);
    viewer.GetChangedEvents().RemoveNotify(&changeListener);
}

void CGUICurveOverTimeColorMapDrawer::SetOrientation(uint32_t value)
{
    if (value == orientation)
        return;
    orientation = value;
    // The restart cannot be left to UpdateGeometry: a square grid has the same size in both
    // orientations, so no difference would be noticed and the old lines would be read along the
    // wrong axis.
    RestartHistory();
    Invalidate();
}

void CGUICurveOverTimeColorMapDrawer::SetDuration(int32_t milliseconds)
{
    if (milliseconds == duration)
        return;
    duration = milliseconds;
    // The lines in the ring are spaced for the old duration and would show wrong times beside new
    // ones.
    RestartHistory();
    Invalidate();
}

void CGUICurveOverTimeColorMapDrawer::SetPaused(bool paused)
{
    if (running == !paused)
        return;
    running = !paused;
    // The stopwatch is not stopped by a pause, so without a restart the whole pause would count as
    // time to catch up on. Pausing itself leaves the picture in place.
    if (running)
        RestartHistory();
}

double CGUICurveOverTimeColorMapDrawer::GetXExtraPixels() const
{
    return (viewer.GetXConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().width);
}

double CGUICurveOverTimeColorMapDrawer::GetYExtraPixels() const
{
    return (viewer.GetYConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().height);
}

void CGUICurveOverTimeColorMapDrawer::RestartHistory()
{
    history.Clear();
    std::fill(records.begin(), records.end(), std::array<double, 2>{0.0, 0.0});
    toggle = 0;
    // lastStepTime counts from the start of the stopwatch below, so the two are reset together.
    // With the records zeroed, the first lines after a restart blend up from 0.
    lastStepTime = 0.0;
    currentStep = -1;
    stopwatch->Start();
}

namespace {

int32_t Cells(int64_t n) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, CGUICurveOverTimeColorMapDrawer::MaxCells));
}

} // namespace

void CGUICurveOverTimeColorMapDrawer::UpdateGeometry()
{
    const Core::C2DSize size = GetSize();
    const int32_t columns = Cells(Core::SaturatingCast<int64_t>(static_cast<float>(size.width) * sampleRate));
    const int32_t rows = Cells(Core::SaturatingCast<int64_t>(static_cast<float>(size.height) * sampleRate));
    Core::C2DSize wantedGrid(columns, rows);
    Core::C2DSize wantedBitmap(columns, rows);
    const Controls::IParamViewerConfig& x = viewer.GetXConfig();
    const double visible = x.GetVisiblePositionsCount();
    // At a sample rate of 1, 300 by 200 pixels with orientation 0 give 300 time steps of 200
    // samples on a continuous axis (-1). With 32 visible positions the grid becomes 300 by 32,
    // while the bitmap takes its height from the zoomed count.
    if (visible != -1.0) {
        const int32_t samples = Cells(Core::SaturateToInt64(visible + 0.5));
        const int32_t extent =
            Cells(Core::SaturatingCast<int64_t>(static_cast<float>(x.GetZoomedPositionsCount()) + 0.5f));
        (orientation == 0 ? wantedGrid.height : wantedGrid.width) = samples;
        (orientation == 0 ? wantedBitmap.height : wantedBitmap.width) = extent;
    }
    if (history.GetSize() != wantedBitmap) {
        history.SetSize(wantedBitmap);
        // The size is read back and not assumed: records follows the bitmap as it really is, and
        // RingUsable then decides whether the grid fits into it.
        const Core::C2DSize made = history.GetSize();
        records.resize(static_cast<size_t>(orientation == 0 ? made.height : made.width), {0.0, 0.0});
    }
    // Another grid changes the ring's period or the samples per line, so the lines written so far
    // cannot be continued.
    if (wantedGrid != grid) {
        grid = wantedGrid;
        RestartHistory();
    }
}

// WriteCell checks no bounds, so this must hold before a line is written: pixels exist, the grid
// fits into the bitmap, and each sample has a record.
bool CGUICurveOverTimeColorMapDrawer::RingUsable() const
{
    const Core::C2DSize made = history.GetSize();
    const int32_t T = orientation == 0 ? grid.width : grid.height;
    const int32_t S = orientation == 0 ? grid.height : grid.width;
    return history.GetBits() && T <= (orientation == 0 ? made.width : made.height) &&
           S <= (orientation == 0 ? made.height : made.width) && static_cast<size_t>(S) <= records.size();
}

void CGUICurveOverTimeColorMapDrawer::OnTimer()
{
    if (!running)
        return;
    UpdateGeometry();
    // Two samples are the least, because RenderNewSteps divides by S - 1; the duration is a
    // divisor there too.
    if (grid.width < 2 || grid.height < 2 || duration < 1)
        return;
    RenderNewSteps();
    Invalidate();
}

void CGUICurveOverTimeColorMapDrawer::WriteCell(int64_t line, int32_t cell, double value)
{
    Graphics::CColor colour(0, 0, 0);
    ramp.GetColor(value, colour);
    // Opaque alpha in the top byte, then red, green and blue: 255, 128, 0 gives 0xFFFF8000.
    const uint32_t pixel = 0xFF000000u | uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
    const Core::C2DSize made = history.GetSize();
    const auto t = static_cast<int32_t>(line);
    // With orientation 0 time runs along x and sample 0 lies in the grid's bottom row; otherwise
    // time runs along y and sample 0 is at the left.
    if (orientation == 0)
        *GraphPixels::PixelAt(history.GetBits(), made, t, grid.height - 1 - cell) = pixel;
    else
        *GraphPixels::PixelAt(history.GetBits(), made, cell, t) = pixel;
}

void CGUICurveOverTimeColorMapDrawer::RenderNewSteps()
{
    if (!RingUsable())
        return;
    const int64_t T = orientation == 0 ? grid.width : grid.height;
    const int32_t S = orientation == 0 ? grid.height : grid.width;
    if (currentStep < 0)
        currentStep = 0;
    const int64_t c = currentStep;
    // With a duration of 6000 ms and T = 300 a step lasts 20 ms. At 50 ms the count is 2.5 + 0.5 =
    // 3, and lastStepTime moves on to 60; the 10 ms too many are taken off the next count, so
    // rounding errors do not add up.
    const double ms = stopwatch->GetElapsedMilliseconds();
    const int64_t n =
        std::max<int64_t>(0, Core::SaturateToInt64((ms - lastStepTime) / duration * static_cast<double>(T) + 0.5));
    // Capping n keeps the sum from overflowing when the count has saturated.
    const int64_t N = c + std::min<int64_t>(n, std::numeric_limits<int64_t>::max() - c);
    // The steps' time advances by whole steps; the product is exact in double far beyond any stall.
    lastStepTime += static_cast<double>(N - c) * duration / static_cast<double>(T);
    const int64_t newest = N % T;
    // With no step due, the samples must not be swapped, or the next blend would start from the
    // wrong ones.
    if (newest == c)
        return;
    // Flips between 0 and 1, as the lowest bit of -1 is 1. The older samples are overwritten, and
    // those at toggle ^ 1 become the previous ones.
    toggle = (toggle - 1) & 1;
    double p = 0.0;
    const double dp = 1.0 / static_cast<double>(S - 1);
    for (int32_t i = 0; i < S; ++i) {
        const double v = viewer.GetYPosition(p, true);
        records[static_cast<size_t>(i)][static_cast<size_t>(toggle)] = v;
        WriteCell(newest, i, v);
        p += dp;
    }
    // Skipped lines blend from the previous samples to the newest. Of a catch-up longer than the ring,
    // only the last lap stays visible (later lines overwrite earlier ones), so only that lap is drawn.
    const double span = static_cast<double>(N - c);
    for (int64_t j = std::max(c + 1, N - T + 1); j < N; ++j) {
        const double k = static_cast<double>(j - c) / span;
        for (int32_t i = 0; i < S; ++i) {
            const auto& record = records[static_cast<size_t>(i)];
            const double latest = record[static_cast<size_t>(toggle)];
            const double previous = record[static_cast<size_t>(toggle ^ 1)];
            WriteCell(j % T, i, previous + (latest - previous) * k);
        }
    }
    currentStep = static_cast<int32_t>(newest);
}

void CGUICurveOverTimeColorMapDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    UpdateGeometry();
    // UpdateGeometry may just have restarted the history after a resize; nothing is painted then
    // until a timer call has written a step.
    if (currentStep == -1 || !RingUsable())
        return;
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    const int32_t c = currentStep;
    const int32_t T = orientation == 0 ? grid.width : grid.height;
    const int32_t S = orientation == 0 ? grid.height : grid.width;
    if (S <= 0 || T <= 0)
        return;
    const auto& bitmap = static_cast<const Graphics::IBitmap&>(history);
    if (orientation == 0) {
        const double scale = static_cast<double>(w) / T;
        const int32_t pw = GraphPixels::Round((c + 1) * scale);
        if (c + 1 > 0)
            surface.DrawBitmapStretched(bitmap, Core::C2DRectangle(0, 0, c + 1, S),
                                        Core::C2DRectangle(w - pw, 0, pw, h));
        if (T - c - 1 > 0)
            surface.DrawBitmapStretched(bitmap, Core::C2DRectangle(c + 1, 0, T - c - 1, S),
                                        Core::C2DRectangle(0, 0, w - pw, h));
    } else {
        // The same split along y, with the newest line at the bottom.
        const double scale = static_cast<double>(h) / T;
        const int32_t ph = GraphPixels::Round((c + 1) * scale);
        if (c + 1 > 0)
            surface.DrawBitmapStretched(bitmap, Core::C2DRectangle(0, 0, S, c + 1),
                                        Core::C2DRectangle(0, h - ph, w, ph));
        if (T - c - 1 > 0)
            surface.DrawBitmapStretched(bitmap, Core::C2DRectangle(0, c + 1, S, T - c - 1),
                                        Core::C2DRectangle(0, 0, w, h - ph));
    }
}

CGUICurveOverTimeColorMap::CGUICurveOverTimeColorMap(System::ITimerProvider& timers, Objects::IConstCaptureCurve& curve,
                                                     Objects::IStopwatch* stopwatch)
    : viewer(curve),
      drawer(viewer, stopwatch),
      timers(timers)
{
    ConnectGraphics();
    SetFocusOnClick(false);
    // Adds the first timer, once the drawer that it calls exists.
    SetRefreshPeriod(50);
}

CGUICurveOverTimeColorMap::~CGUICurveOverTimeColorMap()
{
    DisconnectGraphics();
    // The command points at drawer, so the timer has to go before the members are destroyed; the
    // timer provider must therefore outlive the widget.
    timers.RemoveTimer(refreshCommand, true);
}

void CGUICurveOverTimeColorMap::SetRefreshPeriod(int32_t milliseconds)
{
    if (milliseconds == refreshPeriod)
        return;
    refreshPeriod = milliseconds;
    // The old timer is removed first, or OnTimer would be called at both periods.
    if (refreshCommand)
        timers.RemoveTimer(refreshCommand, true);
    refreshCommand =
        new Core::TCommand<CGUICurveOverTimeColorMapDrawer>(&drawer, &CGUICurveOverTimeColorMapDrawer::OnTimer);
    timers.AddTimer(refreshPeriod, refreshCommand);
}

} // namespace Pellit::DataModel::GUIWidgets
