/*
 * Keeps the display headless: Present refuses with a line on standard error, and requests for a
 * native window get 0.
 */
#include "Platform/User/Display.h"

#include <cstdio>

namespace User::Display {

bool Present()
{
    std::fputs("display: this build presents no windows; staying headless\n", stderr);
    return false;
}

bool IsPresenting()
{
    return false;
}

std::uint32_t AcquireNativeWindow(HWND)
{
    return 0;
}

void ReleaseNativeWindow(HWND)
{
}

} // namespace User::Display
