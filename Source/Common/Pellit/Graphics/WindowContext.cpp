/*
 * Wraps Win32 GetDC and ReleaseDC; a null window stands for the whole screen, and a null screen
 * context is ignored.
 */
#include "Common/Pellit/Graphics/WindowContext.h"

#include "Platform/Paint/WinPaint.h"

namespace Pellit::Graphics {

void ReleaseWindowContext(HWND window, HDC context) { ReleaseDC(window, context); }

HDC AcquireScreenContext() { return GetDC(nullptr); }

void ReleaseScreenContext(HDC context)
{
    if (context)
        ReleaseDC(nullptr, context);
}

} // namespace Pellit::Graphics
