#include "Common/Pellit/GUI/Widgets/LightWidgetInputRouting.h"

#include <memory>

#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"

namespace Pellit::GUI {

using Core::C2DPoint;

ILightWidget* LightHitTest(ILightWidget& widget, const C2DPoint& point)
{
    if (!widget.IsShown())
        return nullptr;
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(widget.CreateChildIterator());
    for (it->Last(); !it->IsDone(); it->Previous()) {
        ILightWidget& child = it->GetCurrent();
        if (!child.IsShown())
            continue;
        C2DPoint at;
        child.GetPosition(at);
        const Core::C2DSize size = child.GetGraphics().GetSize();
        // Strictly inside: the left column and the top row belong to the parent.
        if (!(at.x < point.x && point.x < at.x + size.width && at.y < point.y && point.y < at.y + size.height))
            continue;
        if (ILightWidget* hit = LightHitTest(child, C2DPoint(point.x - at.x, point.y - at.y)))
            return hit;
    }
    if (widget.IsEnabled() && widget.IsMouseSensitive() && widget.HitTest(point))
        return &widget;
    return nullptr;
}

Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget& widget, const IMouseEvent& event)
{
    Private::CTranslatedMouseEvent translated(event);
    C2DPoint at;
    widget.GetPositionInHost(at);
    translated.SetOffset(C2DPoint(-at.x, -at.y));
    return translated;
}

// ---- input manager ----

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocusedWidget(ILightWidget* widget)
{
    ILightWidget* previous = focused;
    focused = widget;
    if (previous && previous != widget)
        previous->GetKeyboardTarget().OnKillFocus(Private::CDummyEvent());
    // Without a window there is no native focus to move: a null window would take it from another.
    if (adapter->IsCreated() && adapter->HasFocus() != (widget != nullptr)) {
        // The native focus change reaches the keyboard target, which tells the widget.
        adapter->SetFocus(widget != nullptr);
    } else if (widget) {
        widget->GetKeyboardTarget().OnSetFocus(Private::CDummyEvent());
    }
    return previous;
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetCapture(ILightWidget* widget)
{
    ILightWidget* previous = captured;
    captured = widget;
    return previous;
}

void CLightWidgetAdapter::CInputManager::Forget(ILightWidget* widget)
{
    if (focused == widget)
        focused = nullptr;
    if (captured == widget)
        captured = nullptr;
    adapter->mouseTarget.Forget(widget);
}

// ---- mouse target ----

void CLightWidgetAdapter::CMouseTarget::Forget(ILightWidget* widget) noexcept
{
    if (hovered == widget)
        hovered = nullptr;
    if (serving == widget)
        serving = nullptr;
    if (target == widget)
        target = nullptr;
}

ILightWidget* CLightWidgetAdapter::CMouseTarget::HitAt(const IMouseEvent& event)
{
    C2DPoint p;
    return LightHitTest(*root, event.GetPosition(p));
}

bool CLightWidgetAdapter::CMouseTarget::Deliver(ILightWidget* widget, Delivery delivery, const IMouseEvent& event)
{
    if (!widget)
        return false;
    serving = widget;
    const Private::CTranslatedMouseEvent translated = MakeTranslatedMouseEvent(*widget, event);
    (widget->GetMouseTarget().*delivery)(translated);
    return serving == widget;
}

bool CLightWidgetAdapter::CMouseTarget::Leave(ILightWidget* widget, const IEvent& event)
{
    serving = widget;
    widget->GetMouseTarget().OnLeave(event);
    return serving == widget;
}

bool CLightWidgetAdapter::CMouseTarget::LeaveTranslated(ILightWidget* widget, const IMouseEvent& event)
{
    return Leave(widget, MakeTranslatedMouseEvent(*widget, event));
}

bool CLightWidgetAdapter::CMouseTarget::Refuses(ILightWidget& widget, const IMouseEvent& event)
{
    const Private::CTranslatedMouseEvent translated = MakeTranslatedMouseEvent(widget, event);
    C2DPoint p;
    return !widget.HitTest(translated.GetPosition(p));
}

void CLightWidgetAdapter::CMouseTarget::ButtonDown(const IMouseEvent& event, Delivery down)
{
    ILightWidget* hit = HitAt(event);
    inputManager->SetCapture(hit);
    Deliver(hit, down, event);
}

void CLightWidgetAdapter::CMouseTarget::ButtonUp(const IMouseEvent& event, Delivery up, Delivery click)
{
    ILightWidget* captured = inputManager->GetCapture();
    ILightWidget* w = captured ? captured : HitAt(event);
    // A widget that left the tree during the release gets no click.
    if (Deliver(w, up, event) && w == captured && inputManager->GetCapture() == w)
        Deliver(w, click, event);
    if (!event.IsAnyButtonDown())
        inputManager->SetCapture(nullptr);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    Deliver(HitAt(event), &IMouseTarget::OnLeftDoubleClick, event);
}

void CLightWidgetAdapter::CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    ILightWidget* captured = inputManager->GetCapture();
    Deliver(captured ? captured : HitAt(event), &IMouseTarget::OnRightDoubleClick, event);
}

void CLightWidgetAdapter::CMouseTarget::OnEnter(const IMouseEvent& event)
{
    hovered = nullptr;
    if (ILightWidget* hit = HitAt(event)) {
        hovered = hit;
        if (!Deliver(hit, &IMouseTarget::OnEnter, event))
            hovered = nullptr;
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    // A move with no button down ends a press whose release never came (a menu the press opened took it):
    // the mouse goes to what lies under it again.
    if (inputManager->GetCapture() && !event.IsAnyButtonDown())
        inputManager->SetCapture(nullptr);
    ILightWidget* captured = inputManager->GetCapture();
    ILightWidget* w = captured ? captured : HitAt(event);
    target = w;
    if (w && w == captured && w->IsMouseOver() && Refuses(*w, event)) {
        hovered = nullptr;
        if (!LeaveTranslated(w, event))
            return;
    }
    if (hovered && hovered != w) {
        ILightWidget* left = hovered;
        hovered = nullptr;
        Leave(left, Private::CEvent(event.GetNativeEvent()));
        // The widget that was left may have taken the one under the mouse out of the tree.
        if (target != w)
            return;
    }
    if (hovered) {
        Deliver(w, &IMouseTarget::OnMouseMove, event);
    } else if (w) {
        if (w == captured && Refuses(*w, event)) {
            Deliver(w, &IMouseTarget::OnMouseMove, event);
        } else {
            hovered = w;
            if (!Deliver(w, &IMouseTarget::OnEnter, event))
                hovered = nullptr;
        }
    }
}

void CLightWidgetAdapter::CMouseTarget::OnHover(const IMouseEvent& event)
{
    Deliver(HitAt(event), &IMouseTarget::OnHover, event);
}

void CLightWidgetAdapter::CMouseTarget::OnLeave(const IEvent& event)
{
    if (ILightWidget* left = hovered) {
        hovered = nullptr;
        Leave(left, event);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnDrag(const IMouseEvent& event)
{
    ILightWidget* w = inputManager->GetCapture();
    if (!w)
        return;
    if (!hovered && !Refuses(*w, event)) {
        hovered = w;
        if (!Deliver(w, &IMouseTarget::OnEnter, event)) {
            hovered = nullptr;
            return;
        }
    }
    if (!Deliver(w, &IMouseTarget::OnDrag, event))
        return;
    if (hovered && w->IsMouseOver() && Refuses(*w, event)) {
        hovered = nullptr;
        LeaveTranslated(w, event);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnWheel(const IMouseWheelEvent& event)
{
    if (ILightWidget* focused = inputManager->GetFocusedWidget())
        focused->GetMouseTarget().OnWheel(event);
}

// ---- keyboard target ----

IKeyboardTarget* CLightWidgetAdapter::CKeyboardTarget::Focused()
{
    ILightWidget* focused = inputManager->GetFocusedWidget();
    return focused ? &focused->GetKeyboardTarget() : nullptr;
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyDown(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyUp(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnHotKey(event);
}

bool CLightWidgetAdapter::CKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    IKeyboardTarget* target = Focused();
    return target && target->AcceptsKey(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnSetFocus(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKillFocus(const IEvent&)
{
    inputManager->SetFocusedWidget(nullptr);
    inputManager->SetCapture(nullptr);
}

} // namespace Pellit::GUI
