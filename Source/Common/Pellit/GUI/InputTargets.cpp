/*
 * Sends events either back to a window's default procedure or on to another target. The native
 * targets keep the window as owner and pass events through one helper, which hands over the
 * message record behind the typed view. Key acceptance works as a question instead: the window is
 * asked for its dialog code, and a function without state turns key and code into yes or no. The
 * forwarding targets keep a pointer to a wrapped target and repeat the same call on it when it is
 * set.
 */
#include "Common/Pellit/GUI/InputTargets.h"

#include "Common/Pellit/GUI/Win32Event.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {

// Passes the native record rather than the typed view, so the default procedure gets the original
// message with its parameters and leaves its result in that record. Without an owner nothing is
// called and the result keeps the value it had.
void CallDefault(IWindowProc* owner, const IEvent& event)
{
    if (owner)
        owner->CallDefaultWindowProc(event.GetNativeEvent());
}

} // namespace

// ---- native mouse target ----

void CNativeMouseTarget::Default(const IEvent& event) { CallDefault(owner, event); }
void CNativeMouseTarget::OnLeftDown(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnLeftUp(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnLeftDoubleClick(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnRightDown(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnRightUp(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnRightDoubleClick(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnMouseMove(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnHover(const IMouseEvent& event) { Default(event); }
void CNativeMouseTarget::OnLeave(const IEvent& event) { Default(event); }
void CNativeMouseTarget::OnWheel(const IMouseWheelEvent& event) { Default(event); }

// ---- native keyboard target ----

void CNativeKeyboardTarget::Default(const IEvent& event) { CallDefault(owner, event); }
void CNativeKeyboardTarget::OnKeyDown(const IKeyEvent& event) { Default(event); }
void CNativeKeyboardTarget::OnKeyUp(const IKeyEvent& event) { Default(event); }
void CNativeKeyboardTarget::OnHotKey(const IHotKeyEvent& event) { Default(event); }
void CNativeKeyboardTarget::OnSetFocus(const IEvent& event) { Default(event); }
void CNativeKeyboardTarget::OnKillFocus(const IEvent& event) { Default(event); }

bool CNativeKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    // With no window to ask, the key is refused, which hands it on to the parent or the owner.
    if (!owner)
        return false;
    const INativeEvent& key = event.GetNativeEvent();
    // The question travels in a record of its own, so the answer does not overwrite the result of
    // the key message. The key's wParam goes along; the zero lParam means that no MSG is supplied.
    CWin32NativeEvent query(key.GetWindowHandle(), WM_GETDLGCODE, key.GetWParam(), 0);
    owner->CallDefaultWindowProc(query);
    // The DLGC_ flags lie in the low 16 bits; anything above them is dropped before the test.
    return AcceptsKeyCode(event.GetKey(), static_cast<uint32_t>(query.GetResult()) & 0xFFFFu);
}

bool CNativeKeyboardTarget::AcceptsKeyCode(EKey key, uint32_t code) noexcept
{
    // Must come first, since it overrides the edit rules below: a code with both DLGC_WANTALLKEYS
    // and DLGC_HASSETSEL takes Return and Escape too.
    if (code & DLGC_WANTALLKEYS)
        return true;
    if (code & DLGC_HASSETSEL) {
        // Edit controls: Return and Escape belong to the dialog, Tab only when asked for.
        if (key == KeyReturn || key == KeyEscape)
            return false;
        if (key == KeyTab)
            return (code & DLGC_WANTTAB) != 0;
        // DLGC_WANTCHARS and DLGC_WANTARROWS are not consulted on this path: with DLGC_HASSETSEL
        // alone, characters, arrows and Delete are accepted while Tab is refused.
        return true;
    }
    // Here a key is taken only when a flag asks for it. With DLGC_DEFPUSHBUTTON both Return and
    // Space are accepted; with DLGC_UNDEFPUSHBUTTON only Space is, and Return goes on to the
    // parent.
    switch (key) {
    case KeyNone:
        return (code & DLGC_WANTCHARS) != 0;
    case KeyReturn:
        return (code & DLGC_DEFPUSHBUTTON) != 0;
    case KeySpace:
        return (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0;
    case KeyTab:
        return (code & DLGC_WANTTAB) != 0;
    case KeyUp:
    case KeyDown:
    case KeyLeft:
    case KeyRight:
        return (code & DLGC_WANTARROWS) != 0;
    // Escape, Shift, Alt, paging, Delete, Backspace and KeyOther have no flag of their own here.
    default:
        return false;
    }
}

// ---- native events handler ----

void CNativeWidgetEventsHandler::Default(const IEvent& event) { CallDefault(owner, event); }
void CNativeWidgetEventsHandler::OnSize(const ISizeEvent& event) { Default(event); }
void CNativeWidgetEventsHandler::OnMove(const IPositionEvent& event) { Default(event); }
void CNativeWidgetEventsHandler::OnEnable(const IEnableEvent& event) { Default(event); }
void CNativeWidgetEventsHandler::OnOtherEvent(const IEvent& event) { Default(event); }
void CNativeWidgetEventsHandler::OnDestroy(const IEvent& event) { Default(event); }

// ---- forwarding targets ----

#define ZM_FORWARD(Class, Operation, EventType)                                                                        \
    void Class::Operation(const EventType& event)                                                                      \
    {                                                                                                                  \
        if (wrapped)                                                                                                   \
            wrapped->Operation(event);                                                                                 \
    }

// The event type must match the declaration in the class, or the definition does not compile. The
// wrapped target is not owned, so it must stay alive while it is set.
ZM_FORWARD(CMouseTarget, OnLeftDown, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnLeftUp, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnLeftClick, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnLeftDoubleClick, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnRightDown, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnRightUp, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnRightClick, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnRightDoubleClick, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnEnter, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnMouseMove, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnHover, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnLeave, IEvent)
ZM_FORWARD(CMouseTarget, OnDrag, IMouseEvent)
ZM_FORWARD(CMouseTarget, OnWheel, IMouseWheelEvent)

ZM_FORWARD(CKeyboardTarget, OnKeyDown, IKeyEvent)
ZM_FORWARD(CKeyboardTarget, OnKeyUp, IKeyEvent)
ZM_FORWARD(CKeyboardTarget, OnHotKey, IHotKeyEvent)
ZM_FORWARD(CKeyboardTarget, OnSetFocus, IEvent)
ZM_FORWARD(CKeyboardTarget, OnKillFocus, IEvent)

ZM_FORWARD(CWidgetEventsTarget, OnSize, ISizeEvent)
ZM_FORWARD(CWidgetEventsTarget, OnMove, IPositionEvent)
ZM_FORWARD(CWidgetEventsTarget, OnEnable, IEnableEvent)
ZM_FORWARD(CWidgetEventsTarget, OnOtherEvent, IEvent)
ZM_FORWARD(CWidgetEventsTarget, OnDestroy, IEvent)
ZM_FORWARD(CWidgetEventsTarget, OnOtherWidgetEvent, IEvent)

#undef ZM_FORWARD

bool CKeyboardTarget::AcceptsKey(const IKeyEvent& event) { return wrapped && wrapped->AcceptsKey(event); }

} // namespace Pellit::GUI
