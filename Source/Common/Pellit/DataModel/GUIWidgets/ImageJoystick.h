#pragma once
// The image joystick: a thumb image placed by an x and a y parameter (x to the right, y upwards) and
// dragged with the mouse, with a z parameter on the wheel, "+"/"-" and the fine-edit dialog. Its input is
// the scratch pad's, with the drag ranges equal to the thumb's travel so that the thumb follows the
// pointer. GUI thread only; the parameters are borrowed and must outlive the widget.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/ScratchPad.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"

namespace Pellit::DataModel::GUIWidgets {

// Thumb slot = state value: 0 disabled, 1 normal, 2 focus, 3 hover, 4 pushed.
class CImageJoystickGraphics : public CPartRedrawGraphicsBase
{
public:
    // All borrowed, must outlive the drawer.
    CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state, Controls::IParamViewer& x,
                           Controls::IParamViewer& y);
    CImageJoystickGraphics(const CImageJoystickGraphics&) = delete;
    CImageJoystickGraphics& operator=(const CImageJoystickGraphics&) = delete;
    ~CImageJoystickGraphics() override;

    // GUI thread, from the builder. A slot outside the five is ignored.
    void SetNormalImage(int32_t slot, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t slot, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    // Pixels between the edges and the hot spot's extreme positions; a change redraws and notifies the
    // margins events.
    void SetXMargin(int32_t margin);
    void SetYMargin(int32_t margin);
    int32_t GetXMargin() const noexcept { return xMargin; }
    int32_t GetYMargin() const noexcept { return yMargin; }
    Core::IEventProvider& GetMarginsEvents() noexcept { return marginsEvents; }
    // The point of the thumb that sits on the position; -1 on an axis is half the normal thumb's size.
    void SetThumbCenter(const Core::C2DPoint& center) { hotSpot = center; }
    Core::C2DPoint GetThumbCenter() const;
    Core::C2DSize GetThumbSize() const { return thumbs.GetImageSize(PushableWidget::StateNormal); }
    // The thumb's top-left corner for the current positions.
    Core::C2DPoint ComputeThumbPosition() const;

    // GUI thread, when the host paints or hit-tests: only the thumb is drawn and hit.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return true; }

private:
    // GUI thread, from the positions' and the size's events.
    void OnPositionChanged();
    // GUI thread, from the state's events.
    void OnStateChanged() { Invalidate(); }

    Core::C2DPoint thumbPosition;
    Core::C2DPoint hotSpot{-1, -1};
    Graphics::CDynamicImageCatalog thumbs{PushableWidget::StatesCount};
    Core::TIConstValue<PushableWidget::EStateValue>* state;
    Controls::IParamViewer* x;
    Controls::IParamViewer* y;
    int32_t xMargin = 0;
    int32_t yMargin = 0;
    Core::TCommand<CImageJoystickGraphics> positionListener{this, &CImageJoystickGraphics::OnPositionChanged};
    Core::TCommand<CImageJoystickGraphics> stateListener{this, &CImageJoystickGraphics::OnStateChanged};
    Core::CEventProvider marginsEvents;
};

class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    CGUIImageParamJoystick(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z);
    ~CGUIImageParamJoystick() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    // GUI thread, from the builder: sets both handlers.
    void SetFineEditEnabled(bool enabled);
    // GUI thread, from the drawer's size and margins events: the drag ranges become the thumb's travel.
    void UpdatePixelRanges();

    Controls::CParamControl& GetXControl() noexcept { return xControl; }
    Controls::CParamControl& GetYControl() noexcept { return yControl; }
    Controls::CParamControl& GetZControl() noexcept { return zControl; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CImageJoystickGraphics& GetDrawer() noexcept { return drawer; }
    CScratchPadMouseControl& GetMouseControl() noexcept { return mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    // A joystick disabled while held lets go of its gestures.
    void OnEnabledChanged();

    Controls::CParamControl xControl;
    Controls::CParamControl yControl;
    Controls::CParamControl zControl;
    CPushableWidgetState state;
    CImageJoystickGraphics drawer;
    CScratchPadMouseControl mouseControl;
    CScratchPadKeyboardControl keyboardControl;
    Core::TCommand<CGUIImageParamJoystick> rangeUpdater{this, &CGUIImageParamJoystick::UpdatePixelRanges};
    Core::TCommand<CGUIImageParamJoystick> enabledListener{this, &CGUIImageParamJoystick::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
