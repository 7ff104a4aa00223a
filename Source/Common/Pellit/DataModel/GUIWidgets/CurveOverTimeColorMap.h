#pragma once
// The curve-over-time colour map: a scrolling history of a curve, one line of ramp-coloured cells per
// time step, kept as a ring of lines in one bitmap and refreshed by a 50 ms timer. Time comes from a
// stopwatch, so lines a late timer skipped are filled in by interpolation. GUI thread only: the timer
// provider must call its commands on the thread that draws the widget.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ColorMapDrawer.h"
#include "Common/Pellit/DataModel/Objects/Stopwatch.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::DataModel::GUIWidgets {

// New colours colour the new lines only; lines already drawn keep theirs. A new sample rate takes effect
// at the next geometry update.
class CGUICurveOverTimeColorMapDrawer : public CColorMapDrawerBase
{
public:
    // No axis of the ring gets more cells than this, whatever sample rate or positions count a skin gives.
    static constexpr int32_t MaxCells = 1 << 11;

    // The viewer is borrowed and must outlive the drawer; so must the stopwatch when one is given
    // (without one the drawer keeps its own precise stopwatch).
    explicit CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer, Objects::IStopwatch* stopwatch = nullptr);
    CGUICurveOverTimeColorMapDrawer(const CGUICurveOverTimeColorMapDrawer&) = delete;
    CGUICurveOverTimeColorMapDrawer& operator=(const CGUICurveOverTimeColorMapDrawer&) = delete;
    ~CGUICurveOverTimeColorMapDrawer() override;

    // 0: time along the width; 1: along the height. Restarts the history.
    void SetOrientation(uint32_t orientation);
    // Milliseconds that the whole time axis covers. Restarts the history.
    void SetDuration(int32_t milliseconds);
    int32_t GetDuration() const noexcept { return duration; }
    // While paused the image stays; resuming restarts from an empty image.
    void SetPaused(bool paused);
    bool IsPaused() const noexcept { return !running; }

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;

    // One refresh step: the body of the widget's timer command. GUI thread.
    void OnTimer();
    // Clears the image and the samples and starts the stopwatch again.
    void RestartHistory();

    // The ring's state, to see it.
    Core::C2DSize GetGrid() const noexcept { return grid; }
    int32_t GetCurrentStep() const noexcept { return currentStep; }
    double GetLastStepTime() const noexcept { return lastStepTime; }
    const Graphics::CDIBBitmap& GetHistoryBitmap() const noexcept { return history; }

    // GUI thread, when the host paints; the region is not used.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Until the first line is due the drawer draws nothing, so what lies behind it shows.
    bool IsTransparent() const override { return currentStep == -1; }

private:
    void OnZoom() { extraPixelsEvents.Notify(); }
    // Curve changes are picked up by the next tick.
    void OnChanged() {}
    void UpdateGeometry();
    void RenderNewSteps();
    // The grid fits the bitmap and the records; false after a bitmap failed to grow.
    bool RingUsable() const;
    void WriteCell(int64_t line, int32_t cell, double value);

    Controls::ICurveViewer& viewer;
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> zoomListener{this, &CGUICurveOverTimeColorMapDrawer::OnZoom};
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> changeListener{this, &CGUICurveOverTimeColorMapDrawer::OnChanged};
    uint32_t orientation = 0;
    int32_t duration = 5000;
    bool running = true;
    std::unique_ptr<Objects::IStopwatch> ownStopwatch;
    Objects::IStopwatch* stopwatch;
    double lastStepTime = 0.0;
    int32_t currentStep = -1;
    Graphics::CDIBBitmap history{Core::C2DSize(0, 0), 32};
    Core::C2DSize grid;
    int32_t toggle = 0;
    std::vector<std::array<double, 2>> records;
};

// The windowless curve-over-time colour map; display only. Its refresh command runs every 50 ms on the
// given timer provider.
class CGUICurveOverTimeColorMap : public GUI::CLightWidget
{
public:
    // The timer provider and the curve (and the stopwatch, when given) are borrowed and must outlive
    // the widget.
    CGUICurveOverTimeColorMap(System::ITimerProvider& timers, Objects::IConstCaptureCurve& curve,
                              Objects::IStopwatch* stopwatch = nullptr);
    ~CGUICurveOverTimeColorMap() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CCurveViewer& GetViewer() noexcept { return viewer; }
    CGUICurveOverTimeColorMapDrawer& GetDrawer() noexcept { return drawer; }
    Core::ICommand* GetRefreshCommand() const noexcept { return refreshCommand; }
    int32_t GetRefreshPeriod() const noexcept { return refreshPeriod; }

private:
    // Re-registers the refresh command when the period changes.
    void SetRefreshPeriod(int32_t milliseconds);

    Controls::CCurveViewer viewer;
    CGUICurveOverTimeColorMapDrawer drawer;
    System::ITimerProvider& timers;
    Core::ICommand* refreshCommand = nullptr;
    int32_t refreshPeriod = 0;
};

} // namespace Pellit::DataModel::GUIWidgets
