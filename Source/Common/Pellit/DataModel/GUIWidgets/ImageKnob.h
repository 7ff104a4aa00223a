#pragma once
// The rotary control: a parameter's position as one frame of a film strip, one strip per pushable state,
// edited by drag, wheel and keys. GUI thread only; the parameter is borrowed and must outlive the knob.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

// Strip index = state value: "_disabled", base, "_focus", "_hover", "_pushed".
class CParamKnobGraphics : public CPartRedrawGraphicsBase
{
public:
    // Skins give the frame count; more frames than this are not kept.
    static constexpr int32_t MaxFramesCount = 4096;

    // Both borrowed, must outlive the drawer.
    CParamKnobGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<PushableWidget::EStateValue>& state);
    CParamKnobGraphics(const CParamKnobGraphics&) = delete;
    CParamKnobGraphics& operator=(const CParamKnobGraphics&) = delete;
    ~CParamKnobGraphics() override;

    // GUI thread, from the builder. Also quantises the viewer to that many positions; counts are limited to
    // 1 .. MaxFramesCount. The shown frame follows at once.
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const noexcept { return framesCount; }
    // 0 frames side by side, anything else stacked.
    void SetStripOrientation(int32_t orientation) { strips.SetOrientation(orientation); }
    // An index outside the five strips is ignored.
    void SetNormalImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    void UpdateSize();
    // GUI thread, from the viewer's position and the state's events.
    void UpdateFrame();

    Graphics::CMultiFilmStripDrawer& GetStrips() noexcept { return strips; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override { return strips.HitTest(point); }
    bool IsTransparent() const override { return strips.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

private:
    void ForwardRedraw(const Core::C2DRectangle& rectangle) { InvalidateRectangle(rectangle); }

    Controls::IParamViewer* viewer;
    Core::TIConstValue<PushableWidget::EStateValue>* state;
    Graphics::CMultiFilmStripDrawer strips;
    Core::TCommand<CParamKnobGraphics> updateListener{this, &CParamKnobGraphics::UpdateFrame};
    Core::TArgCommand<CParamKnobGraphics, const Core::C2DRectangle&> redrawForwarder{
        this, &CParamKnobGraphics::ForwardRedraw};
    int32_t framesCount = 1;
};

class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamKnob(Objects::ICaptureParam& param);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    // GUI thread, from the builder.
    void SetHorizontalDrag(bool horizontal) { mouseControl.SetHorizontal(horizontal); }
    void SetPixelRange(int32_t pixels);

    Controls::CParamControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CParamKnobGraphics& GetDrawer() noexcept { return drawer; }
    CParamKnobMouseControl& GetMouseControl() noexcept { return mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    // A knob disabled while held lets go of its gesture and its pushed look.
    void OnEnabledChanged();

    Controls::CParamControl control;
    CPushableWidgetState state;
    CParamKnobGraphics drawer;
    CParamKnobMouseControl mouseControl;
    CParamKnobKeyboardControl keyboardControl;
    Core::TCommand<CGUIImageParamKnob> enabledListener{this, &CGUIImageParamKnob::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
