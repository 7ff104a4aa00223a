#pragma once
// What the live display needs of window painting: a part of a window's picture composed into a bitmap the
// display keeps.

#include "Platform/Paint/WinPaint.h"

#include <vector>

namespace Paint::Internal {

// Composes the window and its visible descendants (as the test view's ComposeWindow does) into `out`, a
// 32-bit top-down DIB section whose pixel (0, 0) shows the window's point `origin` (window coordinates).
// Only the pixels of `areas` (out's coordinates, overlaps allowed) are written, each once and opaque, black
// where nothing was drawn. Any thread.
bool ComposeArea(HWND hwnd, HBITMAP out, POINT origin, const std::vector<RECT>& areas);

} // namespace Paint::Internal
