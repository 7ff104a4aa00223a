#pragma once
// Test controls of window painting: what a window shows, composed from its backing bitmaps and those of its
// visible children, read back as pixels or saved as a PNG for a person to look at. Production code never
// calls these.

#include "Platform/Paint/WinPaint.h"

#include <cstddef>

namespace Paint::Testing {

// A 32-bit top-down DIB section of the window's full size (frame included) showing the window and its
// visible descendants as they lie on top of it, every pixel opaque. The caller deletes it. Null for a
// handle that is not a window, or a window of zero size.
HBITMAP ComposeWindow(HWND hwnd);
// ComposeWindow saved as an RGB PNG.
BOOL SaveWindowAsPng(HWND hwnd, LPCSTR path);
// One pixel of the composed image at client coordinates of the window; CLR_INVALID outside the window.
COLORREF GetComposedPixel(HWND hwnd, int x, int y);
// The window's own client backing bitmap (still the window's; null before the window has a client area).
HBITMAP GetBackingBitmap(HWND hwnd);
// Device contexts handed out by GetDC, GetWindowDC and BeginPaint and not yet given back (own DCs excluded).
std::size_t OutstandingDCCount();

} // namespace Paint::Testing
