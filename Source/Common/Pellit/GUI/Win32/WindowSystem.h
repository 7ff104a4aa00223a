#pragma once
// The GUI's one road to the window system: small operations on window handles, the binding of framework
// objects to windows through window properties, dispatchers that ask a handle's bound object first and
// fall back to the plain window operation, and cursors and system colours. Called on the thread that owns
// the windows concerned; handles are not checked beyond what a function says, so a null or destroyed
// window makes the call do nothing.

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI {
class IWidget;
class IWindow;
} // namespace Pellit::GUI

namespace Pellit::GUI::Win32 {

// ---- the module ----------------------------------------------------------------------------------
// The instance handle of the module this code is linked into.
HINSTANCE GetModuleInstance();
// The module handle printed with "%p", then the suffix: the form of every class and property name, so
// that two modules in one process never share a class or see each other's objects.
Core::CCharString MakeModuleName(const char* suffix);

// ---- geometry: window rectangles are in screen coordinates ---------------------------------------
// Child windows only; nothing for (0, 0).
void MoveChildBy(HWND window, const Core::C2DPoint& offset);
// Child windows only; keeps the size.
void MoveChildTo(HWND window, const Core::C2DPoint& position);
// Nothing for (0, 0).
void MoveWindowBy(HWND window, const Core::C2DPoint& offset);
void MoveWindowTo(HWND window, const Core::C2DPoint& position);
void SetWindowSize(HWND window, const Core::C2DSize& size);
// A child window gets the size as its window size; any other window gets it as its client size.
void SetObjectSize(HWND window, const Core::C2DSize& size);
// Window size of a child window, client size of any other.
Core::C2DSize GetObjectSize(HWND window);
Core::C2DSize GetWindowSize(HWND window);
Core::C2DSize GetClientSize(HWND window);
// Child window: the client origin relative to the window rectangle, and the client size; any other
// window: (0, 0) and the client size; all zero for a null handle.
Core::C2DRectangle GetObjectClientArea(HWND window);
// As for a child window above, for any window.
Core::C2DRectangle GetWindowClientArea(HWND window);
Core::C2DPoint GetWindowPosition(HWND window);
// Relative to the parent's window rectangle; (0, 0) for a window that is not a child.
Core::C2DPoint GetPositionInParentWindow(HWND window);
// In the parent's client coordinates; screen coordinates for a window that is not a child.
Core::C2DPoint GetPositionInParentClient(HWND window);
void ScreenToClientPoint(HWND window, Core::C2DPoint& point);
void ClientToScreenPoint(HWND window, Core::C2DPoint& point);
// Where to put the rectangle so that at least half of it (at most half of the virtual screen in each
// direction) lies on the virtual screen.
Core::C2DPoint ClampToVirtualScreen(const Core::C2DRectangle& rectangle);

// ---- hierarchy and z-order -----------------------------------------------------------------------
// Null for a window that is not a child.
HWND GetParentWindow(HWND window);
// The window itself or its nearest ancestor without WS_CHILD.
HWND GetRootWindow(HWND window);
// Child windows only.
void SetChildParent(HWND child, HWND parent);
HWND GetOwnerWindow(HWND window);
void SetOwnerWindow(HWND window, HWND owner);
void BringToTop(HWND window);
void SetTopMostWindow(HWND window);
// Directly above the other window in the z-order.
void PlaceWindowAbove(HWND window, HWND other);

// ---- state, style and text -----------------------------------------------------------------------
void ShowWindowState(HWND window, bool show);
void EnableWindow(HWND window, bool enable);
void DestroyWindowIfAny(HWND window);
// A null handle takes the focus away.
void FocusWindow(HWND window);
bool IsWindowShown(HWND window);
bool WindowHasFocus(HWND window);
bool IsWindowOpaque(HWND window);
// Truncates opacity x 255 to the alpha; from 255 on the window stops being layered.
void SetWindowOpacity(HWND window, float opacity);
// False only when the window answers HTTRANSPARENT at that point (screen coordinates).
bool HitTestWindow(HWND window, const Core::C2DPoint& point);
void SetStyleBits(HWND window, uint32_t bits, bool set);
// Any of the bits.
bool HasStyle(HWND window, uint32_t bits);
void SetExStyleBits(HWND window, uint32_t bits, bool set);
bool HasExStyle(HWND window, uint32_t bits);
bool IsChildWindow(HWND window);
bool HasTabStop(HWND window);
HWND GetCaptureWindow();
void SetWindowText(HWND window, const char* text);
void GetWindowText(HWND window, Core::CCharString& text);

// ---- object binding ------------------------------------------------------------------------------
// A null value removes the property.
void SetProperty(HWND window, const char* name, void* value);
// Null for a null or destroyed window or a missing property.
void* GetProperty(HWND window, const char* name);
// The native widget bound to the window by this module.
void SetObjectProperty(HWND window, IWidget* widget);
IWidget* GetObjectProperty(HWND window);
// The top-level window object bound to the window by this module.
void SetWindowObjectProperty(HWND window, IWindow* windowObject);
IWindow* GetWindowObjectProperty(HWND window);
IWindow* WindowOfHandle(HWND window);

// ---- object-first dispatchers --------------------------------------------------------------------
// The child widget's SetParent when both handles are bound to widgets, else SetChildParent.
void SetWidgetParent(HWND child, HWND parent);
void SetWindowObjectOpacity(HWND window, float opacity);
bool IsWindowObjectOpaque(HWND window);

// ---- cursors and colours -------------------------------------------------------------------------
HCURSOR GetCurrentCursor();
void SetCurrentCursor(HCURSOR cursor);
Core::C2DPoint GetCursorPosition();
// Kinds 0 to 12 are system cursors, 13 the built-in open hand (the same handle for the module's life);
// any other kind is null. Cursor files: LoadCursorFile (Graphics/Cursor.h).
HCURSOR LoadStandardCursor(int32_t kind);
// 0 window text, 1 to 3 window background, any other black.
Graphics::CColor GetSystemColor(int32_t kind);

} // namespace Pellit::GUI::Win32
