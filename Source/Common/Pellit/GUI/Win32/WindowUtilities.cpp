#include "Common/Pellit/GUI/Win32/WindowUtilities.h"

#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI::Win32 {

namespace {
HWND TopLevelOf(HWND window)
{
    while (window && (static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)) & WS_CHILD))
        window = ::GetParent(window);
    return window;
}

bool IsActiveTopLevel(HWND window)
{
    if (!window)
        return false;
    HWND top = TopLevelOf(window);
    return top && ::IsWindow(top) && top == ::GetActiveWindow();
}
} // namespace

void ClientToScreenPoint(IWidget& object, Core::C2DPoint& point) { ClientToScreenPoint(object.GetHandle(), point); }
void ClientToScreenPoint(IWindow& object, Core::C2DPoint& point) { ClientToScreenPoint(object.GetHandle(), point); }
void ScreenToClientPoint(IWidget& object, Core::C2DPoint& point) { ScreenToClientPoint(object.GetHandle(), point); }
void ScreenToClientPoint(IWindow& object, Core::C2DPoint& point) { ScreenToClientPoint(object.GetHandle(), point); }

void CenterWindow(IObject& window)
{
    const Core::C2DSize size = window.GetSize();
    int64_t x = 0;
    int64_t y = 0;
    RECT ownerRect{};
    HWND owner = window.GetRootWindowHandle();
    if (owner && ::GetWindowRect(owner, &ownerRect)) {
        // 64 bits: window sizes near the int32 limits must not wrap.
        x = ownerRect.left + (static_cast<int64_t>(ownerRect.right - ownerRect.left) - size.width) / 2;
        y = ownerRect.top + (static_cast<int64_t>(ownerRect.bottom - ownerRect.top) - size.height) / 2;
    } else {
        x = (static_cast<int64_t>(::GetSystemMetrics(SM_CXSCREEN)) - size.width) / 2;
        y = (static_cast<int64_t>(::GetSystemMetrics(SM_CYSCREEN)) - size.height) / 2;
    }
    window.SetPosition(Core::C2DPoint(static_cast<int32_t>(x < 0 ? 0 : x), static_cast<int32_t>(y < 0 ? 0 : y)));
}

HWND GetTopLevelHandle(IWidget& object) { return TopLevelOf(object.GetHandle()); }
HWND GetTopLevelHandle(IWindow& object) { return TopLevelOf(object.GetHandle()); }

bool IsFrameworkWindow(HWND window) { return GetObjectProperty(window) != nullptr; }

bool IsInActiveWindow(IWidget& object) { return IsActiveTopLevel(object.GetHandle()); }
bool IsInActiveWindow(IWindow& object) { return IsActiveTopLevel(object.GetHandle()); }

CCursor* CreateStandardCursorObject(int32_t kind)
{
    HCURSOR handle = LoadStandardCursor(kind);
    return handle ? new CCursor(handle, false) : nullptr;
}

} // namespace Pellit::GUI::Win32
