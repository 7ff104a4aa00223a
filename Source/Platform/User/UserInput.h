#pragma once
// The window system's input entry: mouse and keyboard events as the user gives them, from the live
// display's input thread or from tests. Points are in screen coordinates. Messages are posted to the thread
// that owns the target window; hit tests, WM_SETCURSOR and WM_MOUSEACTIVATE are sent synchronously, so the
// calling thread must not be one that owns windows waiting on it. Any thread.

#include "Platform/User/WinUser.h"

namespace User::Input {

enum class Button
{
    Left,
    Right,
    Middle
};

// No character: the key makes no WM_CHAR. From the layout: TranslateMessage finds it from the virtual key
// and the keyboard state.
constexpr int kNoCharacter = 0;
constexpr int kLayoutCharacter = -1;

void MouseMove(int x, int y);
void MouseDown(Button button);
void MouseUp(Button button);
void MouseWheel(int delta);
// character: the ANSI (code page) byte 1..255 that TranslateMessage makes of a key down, kNoCharacter or
// kLayoutCharacter.
void KeyDown(int virtualKey, int character = kLayoutCharacter);
void KeyUp(int virtualKey);
// A WM_CHAR to the focus window.
void TypeChar(char ch);
// The window the user activated (a click on its frame, the window manager's focus). A window disabled by
// a modal one it owns activates that one instead, as Win32 brings back the last active popup.
void Activate(HWND topLevel);
// Another program took the keyboard: the active window is deactivated (WM_NCACTIVATE, WM_ACTIVATE
// WA_INACTIVE) and the focus window loses the focus (WM_KILLFOCUS).
void Deactivate();
// The pointer left every window of the process. The window tracked with TME_LEAVE gets WM_MOUSELEAVE, at
// once or, while a window has the capture, once the capture is released.
void MouseLeft();

} // namespace User::Input
