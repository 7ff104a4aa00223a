#pragma once
// Window utilities over framework objects: point conversions, centring, the top-level window of an
// object and the active-window test; plus the cursor objects of the standard kinds. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI {
class CCursor;
class IObject;
class IWidget;
class IWindow;
} // namespace Pellit::GUI

namespace Pellit::GUI::Win32 {

// In place, through the object's window; nothing changes without a window.
void ClientToScreenPoint(IWidget& object, Core::C2DPoint& point);
void ClientToScreenPoint(IWindow& object, Core::C2DPoint& point);
void ScreenToClientPoint(IWidget& object, Core::C2DPoint& point);
void ScreenToClientPoint(IWindow& object, Core::C2DPoint& point);

// Centres on the object's root window (a top-level window's owner), else on the screen; never above or
// left of the screen's origin.
void CenterWindow(IObject& window);

// The first window from the object's own up its parents without WS_CHILD; null without window.
HWND GetTopLevelHandle(IWidget& object);
HWND GetTopLevelHandle(IWindow& object);

// A native widget of this module is bound to the window.
bool IsFrameworkWindow(HWND window);

// The object's top-level window is the active window.
bool IsInActiveWindow(IWidget& object);
bool IsInActiveWindow(IWindow& object);

// The cursor of a standard kind (LoadStandardCursor's kinds, the built-in open hand 13 included), owned by
// the caller; null for an unknown kind. The handles are shared, so the objects never destroy them.
CCursor* CreateStandardCursorObject(int32_t kind);

} // namespace Pellit::GUI::Win32
