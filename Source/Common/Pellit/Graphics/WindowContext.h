#pragma once

#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

// Gives a window's device context back to the window system.
void ReleaseWindowContext(HWND window, HDC context);
// A device context of the display, for bitmaps compatible with the screen; free it with
// ReleaseScreenContext.
HDC AcquireScreenContext();
void ReleaseScreenContext(HDC context);

} // namespace Pellit::Graphics
