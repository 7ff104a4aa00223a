#pragma once
// The targets a window procedure calls with typed events: mouse, keyboard, and the widget's own events.
// Called on the thread that owns the window.

#include "Common/Pellit/GUI/Event.h"

namespace Pellit::GUI {

// There is no middle-button operation.
class IMouseTarget
{
public:
    virtual void OnLeftDown(const IMouseEvent& event) = 0;
    virtual void OnLeftUp(const IMouseEvent& event) = 0;
    virtual void OnLeftClick(const IMouseEvent& event) = 0;
    virtual void OnLeftDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnRightDown(const IMouseEvent& event) = 0;
    virtual void OnRightUp(const IMouseEvent& event) = 0;
    virtual void OnRightClick(const IMouseEvent& event) = 0;
    virtual void OnRightDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnEnter(const IMouseEvent& event) = 0;
    virtual void OnMouseMove(const IMouseEvent& event) = 0;
    virtual void OnHover(const IMouseEvent& event) = 0;
    virtual void OnLeave(const IEvent& event) = 0;
    virtual void OnDrag(const IMouseEvent& event) = 0;
    virtual void OnWheel(const IMouseWheelEvent& event) = 0;
    virtual ~IMouseTarget() = default;
};

class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnHotKey(const IHotKeyEvent& event) = 0;
    // False hands the key on to the parent (widgets) or the owner (windows).
    virtual bool AcceptsKey(const IKeyEvent& event) = 0;
    virtual void OnSetFocus(const IEvent& event) = 0;
    virtual void OnKillFocus(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};

class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnMove(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    // No caller in the GUI core; the native default passes the event on to default processing.
    virtual void OnOtherEvent(const IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};

class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // False makes the creation of the window fail.
    virtual bool OnCreate(const IWindowCreateEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    // No caller in the GUI core; the native default does nothing.
    virtual void OnOtherWidgetEvent(const IEvent& event) = 0;
};

} // namespace Pellit::GUI
