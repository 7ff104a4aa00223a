#pragma once
// The pushable image drawer (one image per pushable state), the image action button that runs a model
// action when clicked or activated with Return, and its input handler. GUI thread only; actions, states
// and controls are borrowed and must outlive what is built over them.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/StringViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/PushButtonWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

// Image index = state value: 0 disabled, 1 normal, 2 focus, 3 hover, 4 pushed.
class CPushableImageWidgetGraphics : public CPartRedrawGraphicsBase
{
public:
    // Borrowed, must outlive the drawer.
    explicit CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state);
    CPushableImageWidgetGraphics(const CPushableImageWidgetGraphics&) = delete;
    CPushableImageWidgetGraphics& operator=(const CPushableImageWidgetGraphics&) = delete;
    ~CPushableImageWidgetGraphics() override;

    // GUI thread, from the builder.
    void SetNormalImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    // The largest image's size.
    void UpdateSize();
    Graphics::CMultiImageDrawer& GetImages() noexcept { return images; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override { return images.HitTest(point); }
    bool IsTransparent() const override { return images.IsTransparent(); }

private:
    void OnStateChanged() { images.SetImageIndex(state->GetValue()); }
    void ForwardRedraw(const Core::C2DRectangle& rectangle) { InvalidateRectangle(rectangle); }

    Core::TIConstValue<PushableWidget::EStateValue>* state;
    Graphics::CMultiImageDrawer images;
    Core::TCommand<CPushableImageWidgetGraphics> stateListener{this, &CPushableImageWidgetGraphics::OnStateChanged};
    Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> redrawForwarder{
        this, &CPushableImageWidgetGraphics::ForwardRedraw};
};

// Pushes on a button-down or Return and runs the action on the release over the button (or at once on
// the button-down with execute-on-mouse-down). Pushed means the state's value 4: a disabled button is
// never pushed.
class CActionButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::IWidgetBase& widget,
                             Controls::CActionControl& action, CPushableWidgetState& state);

    // GUI thread, from the builder.
    void SetExecuteOnMouseDown(bool value) { executeOnMouseDown = value; }
    bool IsPushed() const { return state->GetValue() == PushableWidget::StatePushed; }
    // GUI thread, when the widget is disabled: lets go of a push without running the action.
    void Cancel();

    // ---- IMouseTarget and IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnLeftDown(const GUI::IMouseEvent& event) override;
    void OnLeftUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnEnter(const GUI::IMouseEvent& event) override;
    void OnLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;

private:
    void Push();
    void ReleasePush(bool execute);
    void Run();

    GUI::IWidgetBase* widget;
    bool pushedWhenLeft = false;
    bool executeOnMouseDown = false;
    Controls::CActionControl* action;
    CPushableWidgetState* state;
};

// An action button: its enabled flag follows the action's.
class CActionButtonWidget : public TPushButtonWidget<Controls::CActionControl, CActionButtonUserControl>
{
public:
    // GUI thread, from the action control's enable events.
    void OnActionEnabledChanged() { SetEnabled(control.IsEnabled()); }

    Controls::CActionControl& GetActionControl() noexcept { return control; }

protected:
    explicit CActionButtonWidget(Objects::IConstAction& action);
    ~CActionButtonWidget() override;

private:
    Core::TCommand<CActionButtonWidget> enableListener{this, &CActionButtonWidget::OnActionEnabledChanged};
};

class CGUIImageActionButton : public CActionButtonWidget
{
public:
    explicit CGUIImageActionButton(Objects::IConstAction& action);
    ~CGUIImageActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    CPushableImageWidgetGraphics& GetDrawer() noexcept { return graphics; }

private:
    CPushableImageWidgetGraphics graphics;
};

} // namespace Pellit::DataModel::GUIWidgets
