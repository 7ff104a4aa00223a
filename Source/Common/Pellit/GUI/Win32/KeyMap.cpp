/*
 * Two stateless switches translate keys and modifiers; IsModifierKeyDown feeds the second one's
 * answer to GetKeyState.
 */
#include "Common/Pellit/GUI/Win32/KeyMap.h"

#include "Platform/User/WinUser.h"

namespace Pellit::GUI::Win32 {

EKey GetKeyCode(uint64_t virtualKey) noexcept
{
    switch (virtualKey) {
    case VK_RETURN:
        return KeyReturn;
    case VK_SPACE:
        return KeySpace;
    case VK_TAB:
        return KeyTab;
    case VK_ESCAPE:
        return KeyEscape;
    case VK_SHIFT:
        return KeyShift;
    case VK_MENU:
        return KeyAlt;
    case VK_UP:
        return KeyUp;
    case VK_DOWN:
        return KeyDown;
    case VK_LEFT:
        return KeyLeft;
    case VK_RIGHT:
        return KeyRight;
    case VK_PRIOR:
        return KeyPageUp;
    case VK_NEXT:
        return KeyPageDown;
    case VK_DELETE:
        return KeyDelete;
    case VK_BACK:
        return KeyBackspace;
    default:
        return KeyOther;
    }
}

int GetModifierVirtualKey(int32_t modifier) noexcept
{
    switch (modifier) {
    case ModifierAlt:
        return VK_MENU;
    case ModifierShift:
        return VK_SHIFT;
    case ModifierControl:
        return VK_CONTROL;
    default:
        return 0;
    }
}

bool IsModifierKeyDown(int32_t modifier)
{
    const int virtualKey = GetModifierVirtualKey(modifier);
    // The mask keeps the high bits, which mark a key as down, and drops the lowest one, the toggle
    // state: 0x8000 counts as down, 0x0001 as up. A modifier that maps to 0 is never queried.
    return virtualKey != 0 && (static_cast<uint16_t>(::GetKeyState(virtualKey)) & 0xFF80u) != 0;
}

} // namespace Pellit::GUI::Win32
