#include "Common/Pellit/GUI/Win32Event.h"

#include "Common/Pellit/GUI/Win32/KeyMap.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {
constexpr uint64_t AnyButtonMask = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;
} // namespace

CWin32NativeEvent::CWin32NativeEvent(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) noexcept
    : message(message),
      wParam(wParam),
      lParam(lParam),
      window(window)
{}

CWin32NativeEvent::CWin32NativeEvent(const INativeEvent& other) noexcept
    : CWin32NativeEvent(other.GetWindowHandle(), other.GetMessageId(), other.GetWParam(), other.GetLParam())
{}

Core::C2DPoint& CWin32PositionEvent::GetPosition(Core::C2DPoint& position) const
{
    position = Core::C2DPoint(LowWord(), HighWord());
    return position;
}

bool CWin32MouseEvent::IsModifierDown(EModifier modifier) const { return Win32::IsModifierKeyDown(modifier); }

bool CWin32MouseEvent::IsButtonDown(EMouseButton button) const
{
    const uint64_t flags = GetNativeEvent().GetWParam();
    switch (button) {
    case MouseButtonLeft:
        return (flags & MK_LBUTTON) != 0;
    case MouseButtonRight:
        return (flags & MK_RBUTTON) != 0;
    case MouseButtonMiddle:
        return (flags & MK_MBUTTON) != 0;
    case MouseButtonExtra:
        return (flags & (MK_XBUTTON1 | MK_XBUTTON2)) != 0;
    default:
        return false;
    }
}

bool CWin32MouseEvent::IsAnyButtonDown() const { return (GetNativeEvent().GetWParam() & AnyButtonMask) != 0; }

int32_t CWin32MouseWheelEvent::GetDelta() const
{
    const int32_t delta = static_cast<int16_t>((GetNativeEvent().GetWParam() >> 16) & 0xFFFF);
    return delta / WHEEL_DELTA;
}

bool CWin32MouseWheelEvent::IsModifierDown(EModifier modifier) const { return Win32::IsModifierKeyDown(modifier); }

EKey CWin32KeyEvent::GetKey() const
{
    const INativeEvent& native = GetNativeEvent();
    return native.GetMessageId() == WM_CHAR ? KeyNone : Win32::GetKeyCode(native.GetWParam());
}

int8_t CWin32KeyEvent::GetChar() const
{
    const INativeEvent& native = GetNativeEvent();
    return native.GetMessageId() == WM_CHAR ? static_cast<int8_t>(native.GetWParam() & 0xFF) : int8_t{-1};
}

bool CWin32KeyEvent::IsModifierDown(EModifier modifier) const { return Win32::IsModifierKeyDown(modifier); }

uint16_t CWin32KeyEvent::GetRepeatCount() const { return static_cast<uint16_t>(GetNativeEvent().GetLParam() & 0xFFFF); }

Core::C2DSize& CWin32SizeEvent::GetSize(Core::C2DSize& size) const
{
    size = Core::C2DSize(LowWord(), HighWord());
    return size;
}

bool CWin32EnableEvent::IsEnabled() const { return GetNativeEvent().GetWParam() == 1; }

Core::C2DRectangle& CWin32OpenEvent::GetRect(Core::C2DRectangle& rectangle) const
{
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(GetNativeEvent().GetLParam());
    rectangle = create ? Core::C2DRectangle(create->x, create->y, create->cx, create->cy) : Core::C2DRectangle();
    return rectangle;
}

uint32_t CWin32HotKeyEvent::GetVirtualKey() const
{
    return static_cast<uint32_t>((GetNativeEvent().GetLParam() >> 16) & 0xFFFF);
}

uint32_t CWin32HotKeyEvent::GetModifiers() const
{
    return static_cast<uint32_t>(GetNativeEvent().GetLParam() & 0xFFFF);
}

namespace Private {

Core::C2DPoint& CTranslatedMouseEvent::GetPosition(Core::C2DPoint& position) const
{
    wrapped->GetPosition(position);
    position += offset;
    return position;
}

} // namespace Private

} // namespace Pellit::GUI
