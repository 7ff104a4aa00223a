#pragma once
// The system message boxes with the information, warning and error icons and one OK button. The
// framework's own question box with chosen buttons is ShowMessageFromDescriptor (GUI/Dialogs).

#include <cstdint>

#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI::Win32 {

// Each answers what MessageBoxA answers (0 when no box was shown).
int32_t ShowInfoMessage(HWND owner, const char* text, const char* caption);
int32_t ShowWarningMessage(HWND owner, const char* text, const char* caption);
int32_t ShowErrorMessage(HWND owner, const char* text, const char* caption);

} // namespace Pellit::GUI::Win32
