#include "Common/Pellit/GUI/Window.h"

#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32Event.h"
#include "Common/Pellit/GUI/Win32WindowClassManager.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {

constexpr uint32_t FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int ColorWindow = 5;
constexpr int ColorButtonFace = 15;

// An edit control Tab moves to comes with its text selected (DLGC_HASSETSEL), so that what the user
// types replaces the value instead of going in front of it.
void FocusTabStop(HWND control)
{
    constexpr UINT EditSetSelection = 0x00B1; // EM_SETSEL
    ::SetFocus(control);
    if (::GetFocus() == control && (::SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        ::SendMessageA(control, EditSetSelection, 0, -1);
}

} // namespace

CWindow::CWindow() : eventsHandler(static_cast<IWindowProc*>(this)), keyboardTarget(static_cast<IWindowProc*>(this)) {}

CWindow::~CWindow() = default;

bool CWindow::CreateInLightWidget(ILightWidget& widget)
{
    IWidget* host = widget.GetHostWidget();
    return host && CreateInWidget(*host);
}

bool CWindow::CreateInWindow(IWindow& window) { return Create(window.GetHandle()); }

bool CWindow::CreateInWidget(IWidget& parent) { return Create(parent.GetHandle()); }

uint32_t CGenericWindow::StyleOf(uint32_t options) noexcept
{
    uint32_t style = WS_CLIPCHILDREN;
    if (options & OptionMinimize)
        style |= WS_MINIMIZEBOX | WS_SYSMENU;
    if (options & OptionMaximize)
        style |= WS_MAXIMIZEBOX | WS_SYSMENU;
    if (!(options & OptionBorderless))
        style |= WS_BORDER;
    if (options & OptionSystemMenu)
        style |= WS_SYSMENU;
    // An overlapped window gets its caption from the system.
    style |= (options & OptionTitleBar) ? WS_CAPTION : WS_POPUP;
    if (options & OptionResizable)
        style |= WS_THICKFRAME;
    return style;
}

bool CWindow::CreateWithFrameClass(HWND parent, uint32_t style, uint32_t exStyle)
{
    return CreateWithClass(FrameClassSuffix, ColorWindow, 0, parent, style | FrameStyle, exStyle);
}

bool CWindow::CreateWithDialogClass(HWND parent, uint32_t style)
{
    return CreateWithClass(DialogClassSuffix, ColorButtonFace, 0, parent, style | FrameStyle, WS_EX_TOOLWINDOW);
}

bool CWindow::CreateWithGenericClass(HWND parent, uint32_t options)
{
    const bool closable = (options & CGenericWindow::OptionClose) != 0;
    Core::CCharString suffix(GenericClassSuffix);
    if (!closable)
        suffix.Append(NoCloseSuffix);
    return CreateWithClass(suffix.c_str(), ColorWindow, closable ? 0u : CS_NOCLOSE, parent,
                           CGenericWindow::StyleOf(options),
                           (options & CGenericWindow::OptionFloating) ? WS_EX_TOOLWINDOW : 0u);
}

bool CWindow::CreateWithClass(const char* suffix, int backgroundColor, uint32_t classStyle, HWND parent, uint32_t style,
                              uint32_t exStyle)
{
    closedByUser = false;
    if (handle)
        Destroy();
    const Core::CCharString className = Win32::MakeModuleName(suffix);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &ClassWindowProc;
    windowClass.hInstance = Win32::GetModuleInstance();
    windowClass.hbrBackground = ::GetSysColorBrush(backgroundColor);
    windowClass.lpszClassName = className.c_str();
    CWin32WindowClassManager::Get().Register(windowClass);

    if (IsVisible())
        style |= WS_VISIBLE;
    if (!IsEnabled())
        style |= WS_DISABLED;
    Core::C2DPoint at;
    GetPosition(at);
    Core::C2DSize stored;
    GetStoredSize(stored);
    HWND window = ::CreateWindowExA(exStyle, className.c_str(), nullptr, style, at.x, at.y, stored.width, stored.height,
                                    parent, nullptr, Win32::GetModuleInstance(), static_cast<CWindow*>(this));
    if (!window)
        return false;
    ::SetWindowTextA(window, title.c_str());
    if (opacity < 1.0f)
        Win32::SetWindowOpacity(window, opacity);
    return true;
}

LRESULT CWindow::ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (message != WM_CREATE || !create || !create->lpCreateParams)
        return ::DefWindowProcA(window, message, wParam, lParam);
    auto* object = static_cast<CWindow*>(create->lpCreateParams);
    object->AttachWindow(window);
    CWin32NativeEvent event(window, message, wParam, lParam);
    object->ProcessEvent(event);
    return static_cast<LRESULT>(event.GetResult());
}

void CWindow::HandleEvent(INativeEvent& event)
{
    const UINT message = event.GetMessageId();
    IWidgetEventsTarget& events = GetEventsTarget();
    IKeyboardTarget& keyboard = GetKeyboardTarget();
    switch (message) {
    case WM_CREATE: {
        const bool accepted = events.OnCreate(CWin32OpenEvent(event));
        event.SetResult(accepted ? 0 : -1);
        if (accepted)
            buttons.SetDefaultButton(buttons.GetDefaultButton());
        return;
    }
    case WM_DESTROY:
        events.OnDestroy(Private::CEvent(event));
        return;
    case WM_MOVE: {
        Core::C2DPoint ignored;
        GetPosition(ignored);
        events.OnMove(CWin32PositionEvent(event));
        return;
    }
    case WM_SIZE:
        (void)GetSize();
        events.OnSize(CWin32SizeEvent(event));
        return;
    case WM_SETFOCUS:
        keyboard.OnSetFocus(Private::CEvent(event));
        return;
    case WM_KILLFOCUS:
        keyboard.OnKillFocus(Private::CEvent(event));
        return;
    case WM_ENABLE:
        events.OnEnable(CWin32EnableEvent(event));
        return;
    case WM_GETDLGCODE:
        if (&keyboard == &keyboardTarget)
            CallDefaultWindowProc(event);
        else
            event.SetResult(DLGC_WANTALLKEYS);
        return;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP: {
        const CWin32KeyEvent key(event);
        if (message != WM_KEYUP && key.GetKey() == KeyTab) {
            MoveFocusWithTab();
            return;
        }
        if (keyboard.AcceptsKey(key)) {
            if (message == WM_KEYUP)
                keyboard.OnKeyUp(key);
            else
                keyboard.OnKeyDown(key);
        } else if (HWND owner = GetRootWindowHandle()) {
            ::PostMessageA(owner, message, static_cast<WPARAM>(event.GetWParam()),
                           static_cast<LPARAM>(event.GetLParam()));
        } else {
            CallDefaultWindowProc(event);
        }
        return;
    }
    case WM_HOTKEY:
        keyboard.OnHotKey(CWin32HotKeyEvent(event));
        return;
    default:
        // After unbinding a message is dropped; WM_NCDESTROY itself unbinds in the base.
        if (handle || message == WM_NCDESTROY)
            CWindowBase::HandleEvent(event);
        return;
    }
}

void CWindow::MoveFocusWithTab()
{
    if (!handle)
        return;
    const bool shift = (::GetKeyState(VK_LSHIFT) & 0x8000) || (::GetKeyState(VK_RSHIFT) & 0x8000);
    const UINT step = shift ? GW_HWNDNEXT : GW_HWNDPREV;
    const UINT wrap = shift ? GW_HWNDFIRST : GW_HWNDLAST;
    HWND focus = ::GetFocus();
    HWND first;
    if (focus == handle) {
        first = ::GetWindow(handle, GW_CHILD);
    } else {
        first = ::GetWindow(focus, step);
        if (!first)
            first = ::GetWindow(focus, wrap);
    }
    if (!first)
        return;
    HWND candidate = first;
    do {
        if (::IsWindowEnabled(candidate) && Win32::HasStyle(candidate, WS_TABSTOP)) {
            FocusTabStop(candidate);
            return;
        }
        HWND next = ::GetWindow(candidate, step);
        candidate = next ? next : ::GetWindow(candidate, wrap);
    } while (candidate && candidate != first);
    FocusTabStop(first);
}

} // namespace Pellit::GUI
