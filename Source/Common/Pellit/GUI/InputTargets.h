#pragma once
// The targets a plain native widget holds, which give every event back to the window's default
// processing (a subclassed system control keeps working), and the forwarding targets from which widget
// controllers are built: they pass every operation on to a wrapped target, so that a controller overrides
// only what it cares about. GUI thread only.

#include "Common/Pellit/GUI/EventsTarget.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

class CNativeMouseTarget : public virtual IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc* owner) noexcept : owner(owner) {}

    void OnLeftDown(const IMouseEvent& event) override;
    void OnLeftUp(const IMouseEvent& event) override;
    // Synthesized by the widget: no message of its own to give back.
    void OnLeftClick(const IMouseEvent&) override {}
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightDown(const IMouseEvent& event) override;
    void OnRightUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent&) override {}
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnEnter(const IMouseEvent&) override {}
    void OnMouseMove(const IMouseEvent& event) override;
    void OnHover(const IMouseEvent& event) override;
    void OnLeave(const IEvent& event) override;
    void OnDrag(const IMouseEvent&) override {}
    void OnWheel(const IMouseWheelEvent& event) override;

private:
    void Default(const IEvent& event);

    IWindowProc* owner;
};

class CNativeKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc* owner) noexcept : owner(owner) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    // Asks the window which keys it wants (WM_GETDLGCODE).
    bool AcceptsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

    // The answer for a key code and a dialog code.
    static bool AcceptsKeyCode(EKey key, uint32_t dialogCode) noexcept;

private:
    void Default(const IEvent& event);

    IWindowProc* owner;
};

class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc* owner) noexcept : owner(owner) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IWindowCreateEvent&) override { return true; }
    void OnDestroy(const IEvent& event) override;
    void OnOtherWidgetEvent(const IEvent&) override {}

private:
    void Default(const IEvent& event);

    IWindowProc* owner;
};

// Forwards to a borrowed target; without one every event is ignored.
class CMouseTarget : public virtual IMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* wrapped = nullptr) noexcept : wrapped(wrapped) {}

    void SetWrapped(IMouseTarget* target) noexcept { wrapped = target; }
    IMouseTarget* GetWrapped() const noexcept { return wrapped; }

    void OnLeftDown(const IMouseEvent& event) override;
    void OnLeftUp(const IMouseEvent& event) override;
    void OnLeftClick(const IMouseEvent& event) override;
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightDown(const IMouseEvent& event) override;
    void OnRightUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent& event) override;
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnEnter(const IMouseEvent& event) override;
    void OnMouseMove(const IMouseEvent& event) override;
    void OnHover(const IMouseEvent& event) override;
    void OnLeave(const IEvent& event) override;
    void OnDrag(const IMouseEvent& event) override;
    void OnWheel(const IMouseWheelEvent& event) override;

private:
    IMouseTarget* wrapped;
};

// Forwards to a borrowed target; without one every event is ignored and every key refused.
class CKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* wrapped = nullptr) noexcept : wrapped(wrapped) {}

    void SetWrapped(IKeyboardTarget* target) noexcept { wrapped = target; }
    IKeyboardTarget* GetWrapped() const noexcept { return wrapped; }

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    bool AcceptsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

private:
    IKeyboardTarget* wrapped;
};

// Forwards to a borrowed target, which a controller must give. Should a null one reach it anyway, events
// are ignored and creation goes ahead, as with the native handler.
class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget& wrapped) noexcept : wrapped(&wrapped) {}
    explicit CWidgetEventsTarget(IWidgetEventsTarget* wrapped) noexcept : wrapped(wrapped) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IWindowCreateEvent& event) override { return !wrapped || wrapped->OnCreate(event); }
    void OnDestroy(const IEvent& event) override;
    void OnOtherWidgetEvent(const IEvent& event) override;

private:
    IWidgetEventsTarget* wrapped;
};

} // namespace Pellit::GUI
