#pragma once
// The film-strip meter: a read-only widget whose parameter position picks a frame and whose enabled state
// picks the strip (0 disabled, 1 normal). GUI thread only; the parameter is borrowed and must outlive it.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUIImageParamMeterGraphics : public CPartRedrawGraphicsBase
{
public:
    // Skins give the frame count; more frames than this are not kept.
    static constexpr int32_t MaxFramesCount = 4096;

    // Both borrowed, must outlive the drawer.
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state);
    CGUIImageParamMeterGraphics(const CGUIImageParamMeterGraphics&) = delete;
    CGUIImageParamMeterGraphics& operator=(const CGUIImageParamMeterGraphics&) = delete;
    ~CGUIImageParamMeterGraphics() override;

    // GUI thread, from the builder. Also quantises the viewer to that many positions; a count below 1
    // counts as 1, one above MaxFramesCount as MaxFramesCount. The shown frame follows at once.
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const noexcept { return framesCount; }
    // GUI thread. 0 frames side by side, anything else stacked. No redraw.
    void SetOrientation(int32_t orientation) { strips.SetOrientation(orientation); }
    // GUI thread. Index 1 the normal strip, 0 the disabled one.
    void SetNormalImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    // GUI thread. The size of one frame of the largest strip.
    void UpdateSize();
    // GUI thread, from the viewer's position and the state's events.
    void Update();

    Graphics::CMultiFilmStripDrawer& GetStrips() noexcept { return strips; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override { return strips.HitTest(point); }
    bool IsTransparent() const override { return strips.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

private:
    void ForwardRedraw(const Core::C2DRectangle& rectangle) { InvalidateRectangle(rectangle); }

    Controls::IParamViewer* viewer;
    CInactiveWidgetState* state;
    Graphics::CMultiFilmStripDrawer strips;
    int32_t framesCount = 2;
    Core::TCommand<CGUIImageParamMeterGraphics> listener{this, &CGUIImageParamMeterGraphics::Update};
    Core::TArgCommand<CGUIImageParamMeterGraphics, const Core::C2DRectangle&> redrawForwarder{
        this, &CGUIImageParamMeterGraphics::ForwardRedraw};
};

// Takes no input.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(Objects::IConstCaptureParam& param);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    Controls::CParamViewer& GetViewer() noexcept { return viewer; }
    CInactiveWidgetState& GetInactiveState() noexcept { return state; }
    CGUIImageParamMeterGraphics& GetDrawer() noexcept { return graphics; }

private:
    Controls::CParamViewer viewer;
    CInactiveWidgetState state;
    CGUIImageParamMeterGraphics graphics;
};

} // namespace Pellit::DataModel::GUIWidgets
