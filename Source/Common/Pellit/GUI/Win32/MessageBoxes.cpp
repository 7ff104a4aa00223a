/*
 * Wraps MessageBoxA three times, differing only in the icon flag; no button flag is added, so the
 * default OK button applies, and each call blocks until the box closes.
 */
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"

#include "Platform/User/WinDialog.h"

namespace Pellit::GUI::Win32 {

int32_t ShowInfoMessage(HWND owner, const char* text, const char* caption)
{
    return MessageBoxA(owner, text, caption, MB_ICONASTERISK);
}

int32_t ShowWarningMessage(HWND owner, const char* text, const char* caption)
{
    return MessageBoxA(owner, text, caption, MB_ICONEXCLAMATION);
}

int32_t ShowErrorMessage(HWND owner, const char* text, const char* caption)
{
    return MessageBoxA(owner, text, caption, MB_ICONHAND);
}

} // namespace Pellit::GUI::Win32
