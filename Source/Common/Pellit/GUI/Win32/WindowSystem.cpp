/*
 * Wraps the system's window calls in framework types and ties framework objects to native windows.
 * Several geometry functions split on the WS_CHILD style: a child is placed in its parent's client
 * coordinates and measured by its outer size, a top-level window in screen coordinates and by its
 * client size. Object pointers are kept as window properties whose names carry the module's
 * address; the dispatchers look them up first and fall back to the plain window call when there is
 * no object.
 */
#include "Common/Pellit/GUI/Win32/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Common/Pellit/GUI/Object.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI::Win32 {

namespace {

// PlaceFlags leaves only the z-order to change, SizeFlags only the size, so the zero arguments
// passed beside them are ignored; neither activates the window.
constexpr UINT PlaceFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
constexpr UINT SizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

RECT WindowRectangle(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

RECT ClientRectangle(HWND window)
{
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

Core::C2DSize SizeOf(const RECT& r) { return Core::C2DSize(r.right - r.left, r.bottom - r.top); }

// With the module's address in the name, two modules built with this code do not read each other's
// pointers. The static keeps the returned characters alive.
const char* WidgetPropertyName()
{
    static const Core::CCharString name = MakeModuleName("::_CWidgetBase::Ptr_");
    return name.c_str();
}

const char* WindowPropertyName()
{
    static const Core::CCharString name = MakeModuleName("::_CWindowBase::Ptr_");
    return name.c_str();
}

} // namespace

// ---- the module ----------------------------------------------------------------------------------

HINSTANCE GetModuleInstance()
{
    // An address inside this module finds the module this code was linked into, which need not be
    // the executable.
    static const char anchor = 0;
    static const HINSTANCE instance = ZMGetModuleFromAddress(&anchor);
    return instance;
}

Core::CCharString MakeModuleName(const char* suffix)
{
    Core::CCharString name;
    name.Reserve(50);
    name.Format("%p", static_cast<void*>(GetModuleInstance()));
    name.Append(suffix);
    return name;
}

// ---- geometry ------------------------------------------------------------------------------------

void MoveChildBy(HWND window, const Core::C2DPoint& offset)
{
    if ((offset.x == 0 && offset.y == 0) || !IsChildWindow(window))
        return;
    // MoveWindow reads a child's position in the parent's client coordinates, so the current one
    // is taken in the same space: (10, 20) moved by (5, -5) gives (15, 15).
    const Core::C2DPoint position = GetPositionInParentClient(window);
    const Core::C2DSize size = GetWindowSize(window);
    ::MoveWindow(window, position.x + offset.x, position.y + offset.y, size.width, size.height, TRUE);
}

void MoveChildTo(HWND window, const Core::C2DPoint& position)
{
    if (!IsChildWindow(window))
        return;
    const Core::C2DSize size = GetWindowSize(window);
    ::MoveWindow(window, position.x, position.y, size.width, size.height, TRUE);
}

void MoveWindowBy(HWND window, const Core::C2DPoint& offset)
{
    if (offset.x == 0 && offset.y == 0)
        return;
    // Screen coordinates, as MoveWindow expects for a top-level window; a child is moved with
    // MoveChildBy.
    const RECT r = WindowRectangle(window);
    ::MoveWindow(window, r.left + offset.x, r.top + offset.y, r.right - r.left, r.bottom - r.top, TRUE);
}

void MoveWindowTo(HWND window, const Core::C2DPoint& position)
{
    const Core::C2DSize size = GetWindowSize(window);
    ::MoveWindow(window, position.x, position.y, size.width, size.height, TRUE);
}

void SetWindowSize(HWND window, const Core::C2DSize& size)
{
    ::SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SizeFlags);
}

// The size is the outer one for a child and the client one for a top-level window, matching
// GetObjectSize.
void SetObjectSize(HWND window, const Core::C2DSize& size)
{
    if (IsChildWindow(window)) {
        SetWindowSize(window, size);
        return;
    }
    // The frame grows the rectangle outwards, so left and top turn negative and the outer size is
    // the difference: a 300 x 200 client with borders of 8 and a top of 31 becomes (-8, -31, 308,
    // 208), or 316 x 239.
    RECT r{0, 0, size.width, size.height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)), ::GetMenu(window) != nullptr,
                         static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE)));
    ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SizeFlags);
}

Core::C2DSize GetObjectSize(HWND window)
{
    return IsChildWindow(window) ? GetWindowSize(window) : GetClientSize(window);
}

Core::C2DSize GetWindowSize(HWND window) { return SizeOf(WindowRectangle(window)); }

Core::C2DSize GetClientSize(HWND window) { return SizeOf(ClientRectangle(window)); }

Core::C2DRectangle GetObjectClientArea(HWND window)
{
    if (window == nullptr)
        return Core::C2DRectangle();
    if (IsChildWindow(window))
        return GetWindowClientArea(window);
    return Core::C2DRectangle(Core::C2DPoint(0, 0), GetClientSize(window));
}

// Relative to the window's own outer corner: a client origin at screen (108, 131) in a window at
// (100, 100) gives (8, 31).
Core::C2DRectangle GetWindowClientArea(HWND window)
{
    if (window == nullptr)
        return Core::C2DRectangle();
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const RECT r = WindowRectangle(window);
    return Core::C2DRectangle(Core::C2DPoint(origin.x - r.left, origin.y - r.top), GetClientSize(window));
}

Core::C2DPoint GetWindowPosition(HWND window)
{
    const RECT r = WindowRectangle(window);
    return Core::C2DPoint(r.left, r.top);
}

// Measured between outer corners, so the parent's frame counts. Without a parent the answer is (0,
// 0), while GetPositionInParentClient then gives the screen position.
Core::C2DPoint GetPositionInParentWindow(HWND window)
{
    HWND parent = GetParentWindow(window);
    if (parent == nullptr)
        return Core::C2DPoint(0, 0);
    const RECT r = WindowRectangle(window);
    const RECT p = WindowRectangle(parent);
    return Core::C2DPoint(r.left - p.left, r.top - p.top);
}

Core::C2DPoint GetPositionInParentClient(HWND window)
{
    const RECT r = WindowRectangle(window);
    POINT corner{r.left, r.top};
    if (HWND parent = GetParentWindow(window))
        ::ScreenToClient(parent, &corner);
    return Core::C2DPoint(corner.x, corner.y);
}

void ScreenToClientPoint(HWND window, Core::C2DPoint& point)
{
    POINT p{point.x, point.y};
    ::ScreenToClient(window, &p);
    point = Core::C2DPoint(p.x, p.y);
}

void ClientToScreenPoint(HWND window, Core::C2DPoint& point)
{
    POINT p{point.x, point.y};
    ::ClientToScreen(window, &p);
    point = Core::C2DPoint(p.x, p.y);
}

// Moves the rectangle just far enough that at least half of it stays within the virtual screen on
// each axis. With a screen from 0 to 1920 and a width of 200, half is 100: -150 becomes -100 and
// 1900 becomes 1820. For a rectangle larger than the screen, half the screen is used instead. The
// start can be negative, when a monitor lies left of or above the primary one.
Core::C2DPoint ClampToVirtualScreen(const Core::C2DRectangle& rectangle)
{
    const int64_t left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int64_t top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int64_t cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int64_t cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Sums in 64 bits: a rectangle near the int32 limits must not wrap around.
    auto clamp = [](int64_t position, int64_t extent, int64_t start, int64_t screen) {
        const int64_t half = std::min(screen, extent) / 2;
        if (position + half < start)
            return start - half;
        if (position > start + screen - half)
            return start + screen - half;
        return position;
    };
    return Core::C2DPoint(static_cast<int32_t>(clamp(rectangle.x, rectangle.width, left, cx)),
                          static_cast<int32_t>(clamp(rectangle.y, rectangle.height, top, cy)));
}

// ---- hierarchy and z-order -----------------------------------------------------------------------

HWND GetParentWindow(HWND window) { return IsChildWindow(window) ? ::GetParent(window) : nullptr; }

// The child test has to come before GetParent, which can answer the owner for a popup window; the
// climb would otherwise run on into the owner. A top-level window is its own root, and null gives
// null.
HWND GetRootWindow(HWND window)
{
    while (window != nullptr && IsChildWindow(window)) {
        HWND parent = ::GetParent(window);
        if (parent == nullptr)
            break;
        window = parent;
    }
    return window;
}

void SetChildParent(HWND child, HWND parent)
{
    if (child != nullptr && IsChildWindow(child))
        ::SetParent(child, parent);
}

HWND GetOwnerWindow(HWND window) { return ::GetWindow(window, GW_OWNER); }

// For a top-level window this slot holds the owner, not a parent.
void SetOwnerWindow(HWND window, HWND owner)
{
    ::SetWindowLongPtrA(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void BringToTop(HWND window) { ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, PlaceFlags); }

void SetTopMostWindow(HWND window) { ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, PlaceFlags); }

void PlaceWindowAbove(HWND window, HWND other)
{
    // SetWindowPos inserts below the window it is given, so the neighbour above other is the one
    // to name. If other is already first, above is null, which equals HWND_TOP and puts the window
    // on top.
    HWND above = ::GetWindow(other, GW_HWNDPREV);
    // Already directly above: inserting a window after itself means nothing.
    if (above == window)
        return;
    ::SetWindowPos(window, above, 0, 0, 0, 0, PlaceFlags);
}

// ---- state, style and text -----------------------------------------------------------------------

void ShowWindowState(HWND window, bool show) { ::ShowWindow(window, show ? SW_SHOWNORMAL : SW_HIDE); }

void EnableWindow(HWND window, bool enable) { ::EnableWindow(window, enable ? TRUE : FALSE); }

void DestroyWindowIfAny(HWND window)
{
    if (window != nullptr)
        ::DestroyWindow(window);
}

void FocusWindow(HWND window) { ::SetFocus(window); }

bool IsWindowShown(HWND window) { return ::IsWindowVisible(window) == 1; }

// GetFocus can answer null; without the null test a null window would then count as focused.
bool WindowHasFocus(HWND window) { return window != nullptr && window == ::GetFocus(); }

bool IsWindowOpaque(HWND window) { return !HasExStyle(window, WS_EX_LAYERED); }

// Opacity runs from 0 to 1: 0.5 gives 127.5 and so alpha 127, a negative value gives 0. From 1
// upwards the layered style is removed, which is what IsWindowOpaque tests.
void SetWindowOpacity(HWND window, float opacity)
{
    const double scaled = static_cast<double>(opacity) * 255.0;
    // Not-a-number counts as opaque: it must not reach the integer conversion.
    if (!(scaled < 255.0)) {
        SetExStyleBits(window, WS_EX_LAYERED, false);
        return;
    }
    const BYTE alpha = scaled > 0.0 ? static_cast<BYTE>(scaled) : BYTE{0};
    // The style comes first: the attributes apply only to a window that is already layered.
    SetExStyleBits(window, WS_EX_LAYERED, true);
    ::SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

// Asks the window procedure itself, with the point in screen coordinates. Masking to 16 bits keeps
// negative coordinates, as on a monitor left of the primary one: -5 travels as 0xFFFB.
bool HitTestWindow(HWND window, const Core::C2DPoint& point)
{
    const LPARAM position = MAKELPARAM(static_cast<WORD>(point.x & 0xFFFF), static_cast<WORD>(point.y & 0xFFFF));
    return ::SendMessageA(window, WM_NCHITTEST, 0, position) != HTTRANSPARENT;
}

void SetStyleBits(HWND window, uint32_t bits, bool set)
{
    const auto style = static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE));
    ::SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(set ? style | bits : style & ~bits));
}

// True when at least one of the bits is set, not only when all are.
bool HasStyle(HWND window, uint32_t bits)
{
    return (static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE)) & bits) != 0;
}

void SetExStyleBits(HWND window, uint32_t bits, bool set)
{
    const auto style = static_cast<uint32_t>(::GetWindowLongA(window, GWL_EXSTYLE));
    ::SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(set ? style | bits : style & ~bits));
}

bool HasExStyle(HWND window, uint32_t bits)
{
    return (static_cast<uint32_t>(::GetWindowLongA(window, GWL_EXSTYLE)) & bits) != 0;
}

bool IsChildWindow(HWND window) { return HasStyle(window, WS_CHILD); }

bool HasTabStop(HWND window) { return HasStyle(window, WS_TABSTOP); }

HWND GetCaptureWindow() { return ::GetCapture(); }

void SetWindowText(HWND window, const char* text)
{
    if (window != nullptr)
        ::SetWindowTextA(window, text);
}

void GetWindowText(HWND window, Core::CCharString& text)
{
    const int length = ::GetWindowTextLengthA(window);
    if (length <= 0) {
        text.Clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(window, buffer.data(), length + 1);
    // The length asked for first is only an upper bound, and the text may change between the two
    // calls, so the copied count decides.
    text.Assign(std::clamp(copied, 0, length), buffer.data());
}

// ---- object binding ------------------------------------------------------------------------------

void SetProperty(HWND window, const char* name, void* value)
{
    // The pointer sits in a global block attached to the window. Storing null is what detaches and
    // frees it, so that has to happen while the window still exists.
    if (value == nullptr) {
        if (HGLOBAL block = ::RemovePropA(window, name))
            ::GlobalFree(block);
        return;
    }
    // An existing block takes the new value: replacing it would lose the old one.
    HGLOBAL block = ::GetPropA(window, name);
    const bool fresh = block == nullptr;
    if (fresh)
        block = ::GlobalAlloc(GMEM_ZEROINIT, sizeof(void*));
    void* memory = block ? ::GlobalLock(block) : nullptr;
    if (memory == nullptr) {
        // Only a block made in this call is freed; an existing one still hangs on the window.
        if (fresh && block)
            ::GlobalFree(block);
        return;
    }
    std::memcpy(memory, &value, sizeof value);
    ::GlobalUnlock(block);
    // A block that could not be attached would have no one left to free it.
    if (fresh && !::SetPropA(window, name, block))
        ::GlobalFree(block);
}

void* GetProperty(HWND window, const char* name)
{
    // A handle whose window is gone reads as having no object.
    if (window == nullptr || !::IsWindow(window))
        return nullptr;
    HGLOBAL block = ::GetPropA(window, name);
    void* memory = block ? ::GlobalLock(block) : nullptr;
    if (memory == nullptr)
        return nullptr;
    void* value = nullptr;
    std::memcpy(&value, memory, sizeof value);
    ::GlobalUnlock(block);
    return value;
}

// The address is stored as an IWidget*, the type GetObjectProperty casts back to; the two must
// change together. The widget is not owned, so the property has to be cleared before the widget
// goes.
void SetObjectProperty(HWND window, IWidget* widget) { SetProperty(window, WidgetPropertyName(), widget); }

IWidget* GetObjectProperty(HWND window) { return static_cast<IWidget*>(GetProperty(window, WidgetPropertyName())); }

void SetWindowObjectProperty(HWND window, IWindow* windowObject)
{
    SetProperty(window, WindowPropertyName(), windowObject);
}

IWindow* GetWindowObjectProperty(HWND window)
{
    return static_cast<IWindow*>(GetProperty(window, WindowPropertyName()));
}

IWindow* WindowOfHandle(HWND window) { return GetWindowObjectProperty(window); }

// ---- object-first dispatchers --------------------------------------------------------------------

void SetWidgetParent(HWND child, HWND parent)
{
    IWidget* childWidget = GetObjectProperty(child);
    IWidget* parentWidget = GetObjectProperty(parent);
    // The object's SetParent needs an object on both sides; otherwise only the native parent
    // changes, and only for a child window.
    if (childWidget != nullptr && parentWidget != nullptr)
        childWidget->SetParent(*parentWidget);
    else
        SetChildParent(child, parent);
}

void SetWindowObjectOpacity(HWND window, float opacity)
{
    if (IWindow* object = WindowOfHandle(window))
        object->SetOpacity(opacity);
    else
        SetWindowOpacity(window, opacity);
}

bool IsWindowObjectOpaque(HWND window)
{
    if (IWindow* object = WindowOfHandle(window))
        return !object->IsLayered();
    return IsWindowOpaque(window);
}

// ---- cursors and colours -------------------------------------------------------------------------

HCURSOR GetCurrentCursor() { return ::GetCursor(); }

void SetCurrentCursor(HCURSOR cursor)
{
    if (::GetCursor() != cursor)
        ::SetCursor(cursor);
}

Core::C2DPoint GetCursorPosition()
{
    POINT p{};
    ::GetCursorPos(&p);
    return Core::C2DPoint(p.x, p.y);
}

Graphics::CColor GetSystemColor(int32_t kind)
{
    switch (kind) {
    case 0:
        return Graphics::CColor::FromColorRef(::GetSysColor(COLOR_WINDOWTEXT));
    // These three kinds share the window background colour; a kind without a case gives black.
    case 1:
    case 2:
    case 3:
        return Graphics::CColor::FromColorRef(::GetSysColor(COLOR_WINDOW));
    default:
        return Graphics::CColor(0, 0, 0);
    }
}

} // namespace Pellit::GUI::Win32
