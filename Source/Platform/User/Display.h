#pragma once
// The live display. The window system is headless unless the process asks for a display; then every
// visible top-level window is also presented on the X server of $DISPLAY and real input enters the same
// message queues that injected input enters. Losing the display never ends the process.

#include "Platform/User/WinUser.h"

#include <cstdint>
#include <vector>

namespace User::Display {

// Any thread, once, before windows are shown. Connects to $DISPLAY and starts presenting. Answers false,
// with one line on standard error saying why, when the process stays headless (no DISPLAY, refused or
// dead server).
bool Present();

// Any thread. True while a connection is up and windows are presented.
bool IsPresenting();

// Any thread. Whether the X server still holds the connection: false once it ended it, also before the
// input thread has read that end (IsPresenting may then still be true). Another client's connection to the
// server ended at the same moment. Never blocks.
bool ServerConnected();

// GUI thread (the window's owner). A real X window at the child's client rectangle, kept in step with its
// moves, resizes, showing and hiding, for code that draws into it itself (a hosted plug-in's editor); the
// layer's own painting of the parent is clipped by it. Answers 0 when headless. The same id is answered
// until ReleaseNativeWindow or the child's destruction.
std::uint32_t AcquireNativeWindow(HWND child);

// GUI thread (the window's owner). Destroys the child's X window, if it has one.
void ReleaseNativeWindow(HWND child);

// Any thread. The X window that presents a top-level window; 0 when it has none.
std::uint32_t PresentedWindow(HWND topLevel);

// The calling thread, which owns the windows: composes and puts every window's damage now, as a thread
// about to wait for messages does, without the interval between puts.
void PresentNow();

// Any thread. Reads a presented top-level window back from the X server (what a screenshot shows),
// 0x00RRGGBB pixels row after row, width x height of the presented area from its top-left corner, cut at
// the screen's right and bottom edges (a window reaching past the screen's top or left edge starts there).
// False when it is not presented or not on the screen.
bool ReadPresented(HWND topLevel, std::vector<std::uint32_t>& pixels, int& width, int& height);

} // namespace User::Display
