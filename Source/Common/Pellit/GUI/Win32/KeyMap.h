#pragma once
// Virtual keys to framework key codes, and framework modifiers to the virtual keys that carry them.

#include <cstdint>

#include "Common/Pellit/GUI/Event.h"

namespace Pellit::GUI::Win32 {

// KeyOther for every key without a code of its own, VK_CONTROL included.
EKey GetKeyCode(uint64_t virtualKey) noexcept;
// 0 for a value that is no modifier.
int GetModifierVirtualKey(int32_t modifier) noexcept;
// The key was down when the message being handled was posted.
bool IsModifierKeyDown(int32_t modifier);

} // namespace Pellit::GUI::Win32
