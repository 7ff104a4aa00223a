#pragma once
// What the live display needs of window painting: a part of a window's picture composed into a bitmap the
// display keeps.

#include "Platform/Paint/WinPaint.h"

namespace Paint::Internal {

// Composes the window and its visible descendants (as the test view's ComposeWindow does) into `out`, a
// 32-bit top-down DIB section whose pixel (0, 0) shows the window's point `origin` (window coordinates).
// Only `area` (out's coordinates) is written; every pixel written is opaque, black where nothing was drawn.
// Any thread.
bool ComposeArea(HWND hwnd, HBITMAP out, POINT origin, const RECT& area);

} // namespace Paint::Internal
