#include "Common/Pellit/GUI/WidgetBase.h"

#include <cmath>
#include <optional>

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/WidgetIterator.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/GUI/Win32Event.h"
#include "Common/Pellit/GUI/WindowBindingParts.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {
Core::C2DRectangle Moved(Core::C2DRectangle r, int32_t dx, int32_t dy)
{
    r.x += dx;
    r.y += dy;
    return r;
}

constexpr UINT ZOrderFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
} // namespace

CWidgetBase::CWidgetBase() : drawer(*this, false), updateCommand(this, &CWidgetBase::RunUpdate) {}

CWidgetBase::~CWidgetBase()
{
    HWND window = handle;
    if (window) {
        DetachWindow();
        ::DestroyWindow(window);
    }
    invoker.CancelPending();
}

IWidget* CWidgetBase::WidgetOfWindow(HWND window) { return Win32::GetObjectProperty(window); }

LRESULT CWidgetBase::WidgetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* widget = dynamic_cast<CWidgetBase*>(WidgetOfWindow(window));
    if (!widget)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // The event outlives the object: an adapter may delete itself while processing WM_NCDESTROY.
    CWin32NativeEvent event(window, message, wParam, lParam);
    widget->ProcessEvent(event);
    return static_cast<LRESULT>(event.GetResult());
}

void CWidgetBase::AttachWindow(HWND window)
{
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WidgetWindowProc)));
    Win32::SetObjectProperty(window, static_cast<IWidget*>(this));
    if (previous != &WidgetWindowProc)
        previousProc = previous;
    handle = window;
    invoker.SetWindow(window);
}

void CWidgetBase::DetachWindow()
{
    if (handle) {
        Private::RestoreWindowProc(handle, previousProc);
        Win32::SetObjectProperty(handle, nullptr);
    }
    handle = nullptr;
    invoker.SetWindow(nullptr);
    invoker.CancelPending();
}

void CWidgetBase::HandleEvent(INativeEvent& event) { CallDefaultWindowProc(event); }

void CWidgetBase::ProcessEvent(INativeEvent& event)
{
    if (rootWindowEvents.HasListeners()) {
        HWND root = GetRootWindowHandle();
        if (root != cachedRootWindow) {
            cachedRootWindow = root;
            rootWindowEvents.Notify();
        }
    }
    Core::CEventProvider* notifyAfter = nullptr;
    if (PreDispatch(event, notifyAfter))
        HandleEvent(event);
    PostDispatch(event, notifyAfter);
}

bool CWidgetBase::PreDispatch(INativeEvent& event, Core::CEventProvider*& notifyAfter)
{
    if (const std::optional<bool> runHandler = PreDispatchShared(event, notifyAfter))
        return *runHandler;
    const auto wParam = static_cast<WPARAM>(event.GetWParam());
    const auto lParam = static_cast<LPARAM>(event.GetLParam());
    switch (event.GetMessageId()) {
    case WM_DESTROY:
        invoker.SetWindow(nullptr);
        updatePending = false;
        return true;
    case WM_MOVE: {
        Core::C2DPoint ignored;
        GetPosition(ignored);
        return true;
    }
    case WM_SIZE:
        (void)GetSize();
        return true;
    case WM_SETCURSOR:
        if (cursor) {
            HCURSOR native = cursor->GetHandle();
            if (Win32::GetCurrentCursor() != native)
                Win32::SetCurrentCursor(native);
            event.SetResult(1);
            return false;
        }
        return true;
    case WM_NOTIFY:
        // The first field of every notification header is the sender.
        if (lParam != 0)
            if (HWND from = *reinterpret_cast<const HWND*>(lParam))
                event.SetResult(::SendMessageA(from, ReflectionBase + WM_NOTIFY, wParam, lParam));
        return true;
    case WM_COMMAND:
        if (lParam != 0)
            event.SetResult(
                ::SendMessageA(reinterpret_cast<HWND>(lParam), ReflectionBase + WM_COMMAND, wParam, lParam));
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        auto control = reinterpret_cast<HWND>(lParam);
        if (control != handle && ::IsWindow(control) && Win32::IsFrameworkWindow(control)) {
            event.SetResult(::SendMessageA(control, ReflectionBase + event.GetMessageId(), wParam, lParam));
            return false;
        }
        return true;
    }
    case WM_MOUSEMOVE: {
        if (autoFocus && handle) {
            if (!Win32::IsChildWindow(handle) || Win32::IsInActiveWindow(static_cast<IWidget&>(*this)))
                SetFocus(true);
        }
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = handle;
        track.dwHoverTime = static_cast<DWORD>(hoverTime);
        ::TrackMouseEvent(&track);
        return true;
    }
    default:
        return true;
    }
}

void CWidgetBase::PostDispatch(INativeEvent& event, Core::CEventProvider* notifyAfter)
{
    const uint32_t message = event.GetMessageId();
    PostDispatchShared(message, notifyAfter);
    switch (message) {
    case WM_DESTROY:
        destroyEvents.Notify();
        break;
    case WM_MOVE:
        positionEvents.Notify();
        break;
    case WM_MOUSEHOVER: {
        Core::C2DPoint where;
        CWin32PositionEvent(event).GetPosition(where);
        hoverEvents.Notify(where);
        break;
    }
    default:
        break;
    }
    nativeEvents.Notify(Private::CEvent(event));
    if (message == WM_NCDESTROY) {
        DetachWindow();
        cachedRootWindow = nullptr;
    }
}

void CWidgetBase::RunUpdate()
{
    updatePending = false;
    if (handle)
        ::UpdateWindow(handle);
}

// ---- state -----------------------------------------------------------------------------------------

void CWidgetBase::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    if (handle) {
        PostToWindow([this, value] {
            Win32::EnableWindow(handle, value);
            InvalidateAll();
        });
        Win32::EnableWindow(handle, value);
        InvalidateAll();
    }
    enableEvents.Notify();
}

void CWidgetBase::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    if (handle) {
        PostToWindow([this, value] {
            if (!value) {
                InvalidateAll();
                ::ShowWindow(handle, SW_HIDE);
            } else {
                ::ShowWindow(handle, SW_SHOWNORMAL);
                InvalidateAll();
            }
        });
    }
    visibleEvents.Notify();
}

void CWidgetBase::SetOpacity(float value)
{
    value = Private::ClampOpacity(value);
    if (handle && !Win32::IsChildWindow(handle))
        Win32::SetWindowOpacity(handle, value);
    if (value == opacity)
        return;
    opacity = value;
    InvalidateAll();
    opacityEvents.Notify();
}

bool CWidgetBase::HitTest(const Core::C2DPoint& point) { return Win32::HitTestWindow(handle, point); }

// ---- geometry --------------------------------------------------------------------------------------

Core::C2DSize CWidgetBase::GetSize() const
{
    if (handle) {
        size = Win32::GetObjectSize(handle);
        return size;
    }
    return Private::KnownSize(size, Unset);
}

void CWidgetBase::SetSize(const Core::C2DSize& value)
{
    size = value;
    if (handle && Win32::GetObjectSize(handle) != value)
        Win32::SetObjectSize(handle, value);
}

HWND CWidgetBase::GetRootWindowHandle() { return handle ? Win32::GetRootWindow(handle) : nullptr; }

void CWidgetBase::SetPosition(const Core::C2DPoint& value)
{
    position = value;
    Core::C2DPoint current;
    GetPosition(current);
    if (current != value && handle && Win32::IsChildWindow(handle))
        Win32::MoveChildTo(handle, value);
    position = value;
}

void CWidgetBase::MoveBy(const Core::C2DVector& offset)
{
    if (!handle)
        position += offset;
    else if (Win32::IsChildWindow(handle) && (offset.x != 0 || offset.y != 0))
        Win32::MoveChildBy(handle, Core::C2DPoint(offset.x, offset.y));
}

Core::C2DPoint& CWidgetBase::GetPosition(Core::C2DPoint& out)
{
    if (handle)
        position = Win32::GetPositionInParentClient(handle);
    return out = position;
}

void CWidgetBase::BringToFront() { ::SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, ZOrderFlags); }

Core::C2DRectangle& CWidgetBase::GetClientArea(Core::C2DRectangle& out)
{
    if (handle)
        return out = Win32::GetObjectClientArea(handle);
    return out = Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize());
}

Core::C2DPoint& CWidgetBase::GetPositionInParent(Core::C2DPoint& out)
{
    if (handle)
        return out = Win32::GetPositionInParentClient(handle);
    return GetScreenPosition(out);
}

Core::C2DPoint& CWidgetBase::GetScreenPosition(Core::C2DPoint& out)
{
    if (handle)
        return out = Win32::GetWindowPosition(handle);
    return out = position;
}

// ---- painting --------------------------------------------------------------------------------------

void CWidgetBase::Invalidate(const Core::C2DRectangle& r, bool includeAllChildren)
{
    if (!handle)
        return;
    const RECT area{r.x, r.y, static_cast<LONG>(r.Right()), static_cast<LONG>(r.Bottom())};
    ::RedrawWindow(handle, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_FRAME);
    if (autoUpdate && !updatePending)
        updatePending = GetThreadInvoker().InvokeAsync(&updateCommand, false);

    // The iterator CreateChildIterator makes, on the stack: this runs for every invalidation.
    CWidgetIterator children(*this);
    for (children.First(); !children.IsDone(); children.Next()) {
        IWidget& child = children.GetCurrent();
        if (!(child.IsLayered() || includeAllChildren) || !child.IsShown())
            continue;
        Core::C2DPoint at;
        child.GetPositionInParent(at);
        const Core::C2DRectangle part = Core::C2DRectangle::Intersection(r, Core::C2DRectangle(at, child.GetSize()));
        if (part.width != 0 && part.height != 0)
            child.Invalidate(Moved(part, -at.x, -at.y), includeAllChildren);
    }
}

void CWidgetBase::InvalidateRect(const Core::C2DRectangle& r)
{
    if (!handle || !IsShown())
        return;
    Invalidate(r, false);
    Core::C2DPoint own;
    GetScreenPosition(own);
    IWidget* current = this;
    while (current && Win32::IsChildWindow(current->GetHandle())) {
        Core::C2DPoint at;
        current->GetScreenPosition(at);
        Win32::RedrawTransparentSiblingsAbove(*current, Moved(r, own.x - at.x, own.y - at.y));
        if (!Win32::IsFrameworkWindow(::GetParent(current->GetHandle())))
            break;
        current = current->GetParentWidget();
    }
}

void CWidgetBase::InvalidateAll()
{
    if (!handle || !IsShown())
        return;
    Core::C2DRectangle area;
    InvalidateRect(GetClientArea(area));
}

// ---- hierarchy -------------------------------------------------------------------------------------

IWidget* CWidgetBase::GetParentWidget()
{
    if (!handle || !Win32::IsChildWindow(handle))
        return nullptr;
    return Win32::GetObjectFromHandle(::GetParent(handle));
}

void CWidgetBase::SetParent(IWidget& parent)
{
    if (handle && Win32::IsChildWindow(handle))
        Win32::SetChildParent(handle, parent.GetHandle());
}

Containers::IIterator<IWidget>* CWidgetBase::CreateChildIterator() { return new CWidgetIterator(*this); }

void CWidgetBase::PlaceAbove(IWidget& other)
{
    ::SetWindowPos(handle, ::GetWindow(other.GetHandle(), GW_HWNDPREV), 0, 0, 0, 0, ZOrderFlags);
}

bool CWidgetBase::IsTabStop() { return Win32::HasStyle(handle, WS_TABSTOP); }

void CWidgetBase::SetTabStop(bool tabStop) { Win32::SetStyleBits(handle, WS_TABSTOP, tabStop); }

Core::IEventProvider& CWidgetBase::GetRootWindowEvents()
{
    if (!rootWindowEvents.HasListeners())
        cachedRootWindow = GetRootWindowHandle();
    return rootWindowEvents;
}

} // namespace Pellit::GUI
