/*
 * Turns mouse and Return input into a pushed state, shows the image for that state and runs the
 * action. The user control writes the shared state; the image drawer listens to it and picks the
 * image by its value, whose redraw request is then forwarded to the host. A push that ends with
 * the pointer elsewhere runs nothing. Listeners are hooked in constructors and unhooked in
 * destructors, since they are members of the objects that hook them.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"

namespace Pellit::DataModel::GUIWidgets {

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state)
    : state(&state)
{
    // The catalog gets one slot per state first, because the state's value is used directly as the
    // image index.
    images.GetCatalog().SetCount(PushableWidget::StatesCount);
    state.GetValueChangedEventProvider().AddNotify(&stateListener);
    images.GetRedrawEvents().AddNotify(&redrawForwarder);
    // The listener hears only later changes, so the current state is applied by hand.
    images.SetImageIndex(state.GetValue());
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    images.GetRedrawEvents().RemoveNotify(&redrawForwarder);
    state->GetValueChangedEventProvider().RemoveNotify(&stateListener);
}

void CPushableImageWidgetGraphics::SetNormalImage(int32_t index, const Graphics::ISharedImage& image,
                                                  const Graphics::ISharedBitmap* mask)
{
    images.GetCatalog().SetNormalImage(index, image, mask);
}

void CPushableImageWidgetGraphics::SetAlphaImage(int32_t index, const Graphics::ISharedImage& image,
                                                 const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    images.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CPushableImageWidgetGraphics::UpdateSize()
{
    // The drawer must work out its own size first; the next line copies it.
    images.UpdateSize();
    SetSize(images.GetSize());
}

void CPushableImageWidgetGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    images.Draw(surface, region);
}

// ---- user control ----

CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::IWidgetBase& widget, Controls::CActionControl& action,
                                                   CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      widget(&widget),
      action(&action),
      state(&state)
{}

void CActionButtonUserControl::Run()
{
    action->Capture();
    action->GetAction().Execute();
    action->Release();
}

void CActionButtonUserControl::Push()
{
    // A disabled button takes no push: its release could never find it pushed.
    if (!IsPushed() && widget->IsEnabled())
        state->SetPushed(true);
}

// Does nothing unless the button is pushed, so a stray release cannot run the action. The push is
// dropped before Run, so the action already finds the button released. With execute-on-mouse-down
// the action ran on the press and is not repeated.
void CActionButtonUserControl::ReleasePush(bool execute)
{
    if (!IsPushed())
        return;
    state->SetPushed(false);
    if (execute && !executeOnMouseDown)
        Run();
}

void CActionButtonUserControl::Cancel()
{
    // Without this, a pointer coming back after the cancel would push the button again.
    pushedWhenLeft = false;
    state->SetPushed(false);
}

void CActionButtonUserControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    Push();
    CMouseTarget::OnLeftDown(event);
    // Push reports no result, so the enabled flag is tested again before running.
    if (executeOnMouseDown && widget->IsEnabled())
        Run();
}

void CActionButtonUserControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    ReleasePush(widget->IsMouseOver());
    // The mouse button is up now, so entering again must not restore the push.
    pushedWhenLeft = false;
    CMouseTarget::OnLeftUp(event);
}

// Treats the double click as a complete second click: press, release, then the double click itself
// for the base class. The action runs once here in either mode, and a later button-up finds
// nothing pushed.
void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    OnLeftDown(event);
    ReleasePush(widget->IsMouseOver());
    pushedWhenLeft = false;
    CMouseTarget::OnLeftUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CActionButtonUserControl::OnLeave(const GUI::IEvent& event)
{
    // Remembers the push before dropping it, so that OnEnter can restore it if the pointer returns
    // while the mouse button is still held.
    pushedWhenLeft = IsPushed();
    if (pushedWhenLeft)
        state->SetPushed(false);
    CMouseTarget::OnLeave(event);
}

void CActionButtonUserControl::OnEnter(const GUI::IMouseEvent& event)
{
    if (pushedWhenLeft != IsPushed()) {
        if (pushedWhenLeft)
            Push();
        else
            state->SetPushed(false);
    }
    CMouseTarget::OnEnter(event);
}

bool CActionButtonUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::KeyReturn || CKeyboardTarget::AcceptsKey(event);
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (event.GetKey() == GUI::KeyReturn)
        Push();
    CKeyboardTarget::OnKeyDown(event);
}

void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (event.GetKey() == GUI::KeyReturn)
        ReleasePush(true);
    CKeyboardTarget::OnKeyUp(event);
}

// ---- button ----

CActionButtonWidget::CActionButtonWidget(Objects::IConstAction& action) : TPushButtonWidget(action)
{
    control.GetEventProvider().AddNotify(&enableListener);
    // Takes over the action's present state, since the event reports only later changes.
    SetEnabled(control.IsEnabled());
}

CActionButtonWidget::~CActionButtonWidget() { control.GetEventProvider().RemoveNotify(&enableListener); }

CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction& action)
    : CActionButtonWidget(action),
      graphics(state)
{
    // Done here and not in a base constructor, because the graphics member and this class's
    // GetGraphics override are not available until the bases are built.
    ConnectGraphics();
}

CGUIImageActionButton::~CGUIImageActionButton() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
