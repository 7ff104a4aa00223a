#include "Common/Pellit/GUI/WindowBase.h"

#include <cmath>
#include <optional>

#include "Common/Pellit/GUI/Application.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32Event.h"
#include "Common/Pellit/GUI/WindowBindingParts.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinMenu.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {

constexpr UINT ZOrderFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
constexpr UINT SizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

bool IsAcceleratorCommand(UINT message, WPARAM wParam, LPARAM lParam)
{
    return (message == WM_COMMAND || message == WM_SYSCOMMAND) && lParam == 0 && HIWORD(wParam) == 1;
}

} // namespace

// ---- CWindowRoot -------------------------------------------------------------------------------------

CWindowRoot::CWindowRoot() : fitCommand(this, &CWindowRoot::FitToContent) {}

CWindowRoot::~CWindowRoot()
{
    buttons.RemoveAllButtons();
    destructionEvents.Notify();
    buttons.SetDefaultButton(nullptr);
}

void CWindowRoot::FitToContent()
{
    if (!content || !handle)
        return;
    const Core::C2DSize wanted = content->GetSize();
    if (Win32::GetClientSize(handle) != wanted)
        Win32::SetObjectSize(handle, wanted);
}

// ---- CWindowBase: binding and messages ---------------------------------------------------------------

CWindowBase::CWindowBase() = default;

CWindowBase::~CWindowBase()
{
    modalRunning = false;
    if (ownerDisabled) {
        ownerDisabled = false;
        if (HWND owner = handle ? ::GetWindow(handle, GW_OWNER) : nullptr)
            ::EnableWindow(owner, TRUE);
    }
    HWND window = handle;
    if (window) {
        DetachWindow();
        ::DestroyWindow(window);
    }
    if (content && contentSubscribed)
        content->GetSizeEvents().RemoveNotify(&fitCommand);
    contentSubscribed = false;
    content.Set(nullptr, 0);
    invoker.CancelPending();
}

CWindowBase* CWindowBase::WindowOfHandle(HWND window)
{
    return dynamic_cast<CWindowBase*>(Win32::GetWindowObjectProperty(window));
}

LRESULT CWindowBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsAcceleratorCommand(message, wParam, lParam))
        if (CApplication* application = CApplication::GetCurrent())
            if (application->ExecuteAccelerator(LOWORD(wParam)))
                return 0;
    CWindowBase* object = WindowOfHandle(window);
    if (!object)
        return ::CallWindowProcA(&::DefWindowProcA, window, message, wParam, lParam);
    CWin32NativeEvent event(window, message, wParam, lParam);
    object->ProcessEvent(event);
    return static_cast<LRESULT>(event.GetResult());
}

void CWindowBase::AttachWindow(HWND window)
{
    if (!content)
        content.Set(Win32::GetObjectFromHandle(window), 0);
    const auto previous =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
    if (previous != &WindowProc)
        previousProc = previous;
    Win32::SetWindowObjectProperty(window, static_cast<IWindow*>(this));
    handle = window;
    invoker.SetWindow(window);
}

void CWindowBase::ReleaseContentView()
{
    if (!content)
        return;
    if (contentSubscribed) {
        content->GetSizeEvents().RemoveNotify(&fitCommand);
        contentSubscribed = false;
    }
    if (handle && content->GetHandle() == handle)
        content.Set(nullptr, 0);
}

void CWindowBase::DetachWindow()
{
    ReleaseContentView();
    if (handle) {
        Private::RestoreWindowProc(handle, previousProc);
        Win32::SetWindowObjectProperty(handle, nullptr);
    }
    handle = nullptr;
    invoker.SetWindow(nullptr);
    invoker.CancelPending();
}

void CWindowBase::HandleEvent(INativeEvent& event)
{
    if (event.GetMessageId() != WM_NCDESTROY) {
        CallDefaultWindowProc(event);
        return;
    }
    HWND window = handle;
    WNDPROC previous = previousProc;
    DetachWindow();
    const auto wParam = static_cast<WPARAM>(event.GetWParam());
    const auto lParam = static_cast<LPARAM>(event.GetLParam());
    event.SetResult(previous ? ::CallWindowProcA(previous, window, WM_NCDESTROY, wParam, lParam)
                             : ::DefWindowProcA(window, WM_NCDESTROY, wParam, lParam));
    previousProc = nullptr;
}

void CWindowBase::ProcessEvent(INativeEvent& event)
{
    Core::CEventProvider* notifyAfter = nullptr;
    if (PreStep(event, notifyAfter))
        HandleEvent(event);
    PostStep(event, notifyAfter);
}

bool CWindowBase::PreStep(INativeEvent& event, Core::CEventProvider*& notifyAfter)
{
    if (const std::optional<bool> runHandler = PreDispatchShared(event, notifyAfter))
        return *runHandler;
    const auto wParam = static_cast<WPARAM>(event.GetWParam());
    switch (event.GetMessageId()) {
    case WM_MOVE:
    case WM_SIZE: {
        (void)GetSize();
        Core::C2DPoint ignored;
        GetPosition(ignored);
        if (content && handle && content->GetHandle() != handle)
            content->SetSize(Win32::GetClientSize(handle));
        return true;
    }
    case WM_CLOSE:
        if (!hideOnClose)
            return true;
        EndModal();
        SetOwnerDisabled(false);
        SetVisible(false);
        event.SetResult(1);
        return false;
    case WM_NCDESTROY:
        SetOwnerDisabled(false);
        ReleaseContentView();
        return true;
    case WM_KEYDOWN: {
        const CWin32KeyEvent key(event);
        if (key.GetKey() == KeyReturn) {
            if (IButton* button = buttons.GetDefaultButton()) {
                button->Click();
                return false;
            }
        } else if (key.GetKey() == KeyEscape && closeOnEscape) {
            closedByUser = true;
            Destroy();
            return false;
        }
        return true;
    }
    case WM_SYSCOMMAND:
        closedByUser = (wParam & 0xFFF0) == SC_CLOSE;
        return true;
    default:
        return true;
    }
}

void CWindowBase::PostStep(INativeEvent& event, Core::CEventProvider* notifyAfter)
{
    const uint32_t message = event.GetMessageId();
    PostDispatchShared(message, notifyAfter);
    if (message == WM_MOVE)
        moveEvents.Notify();
    if (message == WM_CLOSE && event.GetResult() == 0)
        closedByUser = false;
    if (message == WM_DESTROY || message == WM_CLOSE) {
        if (closedByUser)
            userCloseEvents.Notify();
        destroyEvents.Notify();
        closedByUser = false;
    }
    nativeEvents.Notify(Private::CEvent(event));
}

// ---- state -------------------------------------------------------------------------------------------

void CWindowBase::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    if (handle)
        PostToWindow([this, value] { ::EnableWindow(handle, value ? TRUE : FALSE); });
    enableEvents.Notify();
}

void CWindowBase::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    if (handle)
        PostToWindow([this, value] { ::ShowWindow(handle, value ? SW_SHOWNORMAL : SW_HIDE); });
    visibleEvents.Notify();
}

Core::C2DSize CWindowBase::GetSize() const
{
    if (handle) {
        size = Win32::GetWindowSize(handle);
        return size;
    }
    return Private::KnownSize(size, Unset);
}

void CWindowBase::SetSize(const Core::C2DSize& value)
{
    size = value;
    if (handle && Win32::GetWindowSize(handle) != value)
        ::SetWindowPos(handle, nullptr, 0, 0, value.width, value.height, SizeFlags);
}

HWND CWindowBase::GetRootWindowHandle() { return handle ? ::GetWindow(handle, GW_OWNER) : nullptr; }

void CWindowBase::SetPosition(const Core::C2DPoint& value)
{
    position = value;
    if (!handle)
        return;
    if (Win32::GetWindowPosition(handle) != value)
        Win32::MoveWindowTo(handle, value);
    position = value;
}

void CWindowBase::MoveBy(const Core::C2DVector& offset)
{
    if (offset.x == 0 && offset.y == 0)
        return;
    if (!handle)
        position += offset;
    else
        Win32::MoveWindowBy(handle, Core::C2DPoint(offset.x, offset.y));
}

Core::C2DPoint& CWindowBase::GetPosition(Core::C2DPoint& out)
{
    if (handle)
        position = Win32::GetWindowPosition(handle);
    return out = position;
}

void CWindowBase::BringToFront()
{
    if (handle)
        ::SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, ZOrderFlags);
}

bool CWindowBase::IsLayered() { return handle && Win32::HasExStyle(handle, WS_EX_LAYERED); }

void CWindowBase::SetOpacity(float value)
{
    value = Private::ClampOpacity(value);
    if (value == opacity)
        return;
    opacity = value;
    if (handle)
        Win32::SetWindowOpacity(handle, value);
    opacityEvents.Notify();
}

Core::C2DRectangle& CWindowBase::GetClientArea(Core::C2DRectangle& out)
{
    if (handle)
        return out = Win32::GetWindowClientArea(handle);
    return out = Core::C2DRectangle(0, 0, 0, 0);
}

void CWindowBase::SetTopMost()
{
    if (handle)
        ::SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, ZOrderFlags);
}

void CWindowBase::SetTitle(const char* text)
{
    title = text ? text : "";
    if (handle)
        ::SetWindowTextA(handle, title.c_str());
}

const char* CWindowBase::GetTitle()
{
    if (handle)
        Win32::GetWindowText(handle, title);
    return title.c_str();
}

void CWindowBase::SetContent(IWidget* widget, bool owned)
{
    if (!widget)
        return;
    if (content && contentSubscribed)
        content->GetSizeEvents().RemoveNotify(&fitCommand);
    contentSubscribed = false;
    content.Set(widget, owned ? 1 : 0);
    if (handle) {
        if (HWND child = widget->GetHandle(); child && child != handle)
            ::SetParent(child, handle);
        FitToContent();
    }
    widget->GetSizeEvents().AddNotify(fitCommand);
    contentSubscribed = true;
}

void CWindowBase::SetOwner(HWND owner)
{
    if (handle)
        ::SetWindowLongPtrA(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void CWindowBase::SetOwnerDisabled(bool disabled)
{
    if (disabled == ownerDisabled)
        return;
    ownerDisabled = disabled;
    if (HWND owner = handle ? ::GetWindow(handle, GW_OWNER) : nullptr)
        ::EnableWindow(owner, disabled ? FALSE : TRUE);
}

void CWindowBase::RunModal(bool disableOwner)
{
    HWND owner = handle ? ::GetWindow(handle, GW_OWNER) : nullptr;
    bool ownerWasEnabled = false;
    const bool disabledHere = owner && disableOwner;
    if (disabledHere) {
        ownerWasEnabled = ::IsWindowEnabled(owner) != FALSE;
        ::EnableWindow(owner, FALSE);
    }
    modalRunning = true;
    // The loop ends when the window goes: each test looks at the window before the object.
    HWND window = handle;
    while (window && ::IsWindow(window) && modalRunning && handle == window) {
        MSG message;
        while (::IsWindow(window) && modalRunning && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The quit belongs to the outer loop: this one ends and hands it on.
                modalRunning = false;
                ::PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (!::TranslateAcceleratorA(message.hwnd, nullptr, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
        }
        if (!::IsWindow(window) || !modalRunning || handle != window)
            break;
        ::WaitMessage();
    }
    modalRunning = false;
    if (disabledHere && ::IsWindow(owner)) {
        ::EnableWindow(owner, ownerWasEnabled ? TRUE : FALSE);
        ::SetFocus(owner);
    }
}

} // namespace Pellit::GUI
