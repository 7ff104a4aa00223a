#pragma once
// The interfaces through which everything on screen is reached: native child widgets, top-level windows
// and windowless light widgets. All inheritance between them is virtual, so that an object implementing
// several holds one sub-object of each base. Getters of points, sizes and rectangles fill the reference
// they are given and return it; setters do nothing when the value is unchanged; each observable state has
// its own provider, notified after the change. GUI thread only, unless an operation says otherwise.

#include <cstdint>

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI {

class ICursor;
class IWidget;
class ILightWidget;
class IMouseTarget;
class IKeyboardTarget;
class CDefaultButtonManager;

// GUI thread, except where an operation says otherwise.
class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
{
public:
    using Graphics::I2DSize::GetSize;
    Core::C2DSize& GetSize(Core::C2DSize& size) const
    {
        size = GetSize();
        return size;
    }

    // The first window, from the object's own up through its parents, without WS_CHILD; null without window.
    virtual HWND GetRootWindowHandle() = 0;
    virtual void SetVisible(bool visible) = 0;
    // The stored flag.
    virtual bool IsVisible() const = 0;
    // Really visible: false while an ancestor is hidden.
    virtual bool IsShown() = 0;
    virtual Core::IEventProvider& GetVisibleEvents() = 0;
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void MoveBy(const Core::C2DVector& offset) = 0;
    virtual Core::C2DPoint& GetPosition(Core::C2DPoint& position) = 0;
    virtual void BringToFront() = 0;
    // Must be drawn over what lies beneath it.
    virtual bool IsLayered() = 0;
    // False takes the focus away only from an object that holds it.
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() = 0;
    virtual Core::IEventProvider& GetFocusEvents() = 0;
    // Native objects clamp to 0..1, light widgets keep the value as given.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityEvents() = 0;
    // Every native message after it has been handled (light widgets: their mouse and keyboard events).
    virtual Core::TIArgEventProvider<const IEvent&>& GetNativeEvents() = 0;
};

// GUI thread.
class IWidgetBase : public virtual IObject
{
public:
    enum EWidgetState : int32_t
    {
        StateDisabled = 0,
        StateNormal = 1,
        StateFocused = 2,
        StateMouseOver = 3,
    };

    enum EOffscreenType : int32_t
    {
        OffscreenNone = 0,
        // A surface compatible with the window's device context.
        OffscreenCard = 1,
        // A 32-bit DIB.
        OffscreenMemory = 2,
    };

    // Set: the widget takes the keyboard focus as soon as the mouse moves over it.
    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool IsAutoFocus() const = 0;
    // Set (the default): a button-down gives the widget the keyboard focus; display widgets clear it so a
    // click on them leaves the focus where it was. GUI thread.
    virtual void SetFocusOnClick(bool focusOnClick) = 0;
    virtual bool IsFocusOnClick() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetHoverEvents() = 0;
    // Notified when the mouse enters or leaves.
    virtual Core::IEventProvider& GetMouseOverEvents() = 0;
    // A widget that is not mouse-sensitive lets the mouse through to what lies beneath.
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    // Widget coordinates.
    virtual void InvalidateRect(const Core::C2DRectangle& rectangle) = 0;
    virtual void InvalidateAll() = 0;
    // Keeps a clone; null removes the cursor.
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual const ICursor* GetCursor() const = 0;
    virtual Core::C2DPoint& GetPositionInHost(Core::C2DPoint& position) = 0;
    virtual Core::IEventProvider& GetPositionInHostEvents() = 0;
};

// GUI thread, except GetThreadInvoker.
class ISystemObject
{
public:
    virtual void Destroy() = 0;
    // Notified after WM_DESTROY was handled.
    virtual Core::IEventProvider& GetDestroyEvents() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize& GetClientSize(Core::C2DSize& size) = 0;
    virtual Core::C2DRectangle& GetClientArea(Core::C2DRectangle& area) = 0;
    // Timers that run in the object's window.
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    // Runs commands on the thread of the object's window; callable from any thread.
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    virtual ~ISystemObject() = default;
};

// GUI thread, except where an operation says otherwise.
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    virtual HWND GetHandle() = 0;
    // Also passes the overlapping part to transparent children, or to all shown children with the flag.
    virtual void Invalidate(const Core::C2DRectangle& rectangle, bool includeAllChildren) = 0;
    // Null when the window is not a child window; a foreign parent window is wrapped on the fly.
    virtual IWidget* GetParentWidget() = 0;
    virtual void SetParent(IWidget& parent) = 0;
    // The caller owns the iterator.
    virtual Containers::IIterator<IWidget>* CreateChildIterator() = 0;
    virtual void PlaceAbove(IWidget& other) = 0;
    virtual bool IsTabStop() = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    virtual Core::C2DPoint& GetPositionInParent(Core::C2DPoint& position) = 0;
    virtual Core::C2DPoint& GetScreenPosition(Core::C2DPoint& position) = 0;
    // Notified when the top-level window that contains the widget changes.
    virtual Core::IEventProvider& GetRootWindowEvents() = 0;
    virtual const Graphics::I2DDrawer* GetDrawer() const = 0;
    virtual Graphics::I2DDrawer* GetDrawer() = 0;
    // Set: WM_ERASEBKGND paints the widget into the erase device context.
    virtual void SetPaintOnErase(bool paintOnErase) = 0;
    virtual void SetOffscreenType(EOffscreenType type) = 0;
    // Set: every Invalidate also posts one asynchronous UpdateWindow.
    virtual void SetAutoUpdate(bool autoUpdate) = 0;
};

// GUI thread, except where an operation says otherwise.
class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    virtual HWND GetHandle() = 0;
    virtual void SetTopMost() = 0;
    // Closed by the user (system close command or Escape).
    virtual Core::IEventProvider& GetUserCloseEvents() = 0;
    virtual Core::IEventProvider& GetMoveEvents() = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual const char* GetTitle() = 0;
    virtual IWidget* GetContent() = 0;
    virtual void SetContent(IWidget* content, bool owned) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    virtual void SetCloseOnEscape(bool closeOnEscape) = 0;
    virtual void SetOwner(HWND owner) = 0;
    // Runs a modal message loop until EndModal.
    virtual void RunModal(bool disableOwner) = 0;
    virtual void EndModal() = 0;
    virtual void SetOwnerDisabled(bool disabled) = 0;
};

// The input manager of a light widget tree, kept by the tree's host.
// GUI thread.
class IInputManager
{
public:
    // Answers the previous focused widget.
    virtual ILightWidget* SetFocusedWidget(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocusedWidget() = 0;
    // Answers the previous captured widget.
    virtual ILightWidget* SetCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetCapture() = 0;
    // A null argument counts as captured while nothing is captured.
    virtual bool IsCaptured(ILightWidget* widget) = 0;
    // Clears every designation of the widget, sending nothing.
    virtual void Forget(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};

// GUI thread.
class ILightWidget : public virtual IWidgetBase
{
public:
    // Null while the tree is not attached.
    virtual IWidget* GetHostWidget() = 0;
    virtual IInputManager* GetInputManager() = 0;
    // Null detaches.
    virtual void SetParent(ILightWidget* parent, bool owned) = 0;
    // Makes this widget a root attached to a host.
    virtual void SetHost(IWidget* host, IInputManager* inputManager) = 0;
    // Fired when the shown state may have changed.
    virtual Core::IEventProvider& GetShownEvents() = 0;
    virtual void NotifyShownChanged() = 0;
    virtual void NotifyPositionInHostChanged() = 0;
    virtual ILightWidget* GetParent() = 0;
    // Appends a child, or changes its owned flag.
    virtual void AddChild(ILightWidget* child, bool owned) = 0;
    // Answers whether the child was owned.
    virtual bool RemoveChild(ILightWidget* child) = 0;
    // Destroys the owned children.
    virtual void RemoveAllChildren() = 0;
    // The caller owns the iterator.
    virtual Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() = 0;
    virtual const Graphics::I2DGraphics& GetConstGraphics() const = 0;
    virtual Graphics::I2DGraphics& GetGraphics() = 0;
    // The widget together with its subtree.
    virtual Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
    virtual IKeyboardTarget& GetKeyboardTarget() = 0;
    virtual IMouseTarget& GetMouseTarget() = 0;
    virtual Core::TIConstValue<EWidgetState>& GetState() = 0;
    virtual void SetCached(bool cached) = 0;
    virtual bool IsCached() const = 0;
};

// Each answers whether the window was created.
// GUI thread: the window's thread.
class IChildCreate
{
public:
    virtual bool CreateInWindow(IWindow& window) = 0;
    virtual bool CreateInWidget(IWidget& parent) = 0;
    // In the light widget's host, moved by the light widget's position in that host.
    virtual bool CreateInLightWidget(ILightWidget& widget) = 0;
    virtual ~IChildCreate() = default;
};

class ICreatableWidget : public virtual IWidget, public virtual IChildCreate
{};

// GUI thread: the window's thread, within its window procedure.
class IWindowProc
{
public:
    // The default processing of the message; the result is stored in the event.
    virtual void CallDefaultWindowProc(INativeEvent& event) = 0;
    virtual ~IWindowProc() = default;
};

} // namespace Pellit::GUI
