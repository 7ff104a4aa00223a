#pragma once
// Hooks for the live display: it hears about every window change after the painting layer has, about the
// pixels that painting changed, runs on a thread about to wait for messages, and follows the cursor.
// The window system and the painting layer call these; the display sets them once.

#include "Platform/User/WindowInternal.h"

#include <cstdint>

namespace User::Internal {

// beforeWait's answer when the wait needs no limit.
constexpr DWORD kNoWaitLimit = 0xFFFFFFFFu;

struct DisplayHooks
{
    // After the painting layer's own hook; any thread, no lock of the window system held.
    void (*windowChanged)(HWND hwnd, WindowChange change) = nullptr;
    // Pixels of the window changed: the given part of its client area, or (null) all of it. Any thread;
    // the painting layer's lock may be held, so the hook takes no other lock of the layer.
    void (*damaged)(HWND hwnd, const RECT* clientArea) = nullptr;
    // A thread is about to wait for messages, no lock held. Answers how many milliseconds the wait may
    // last at most (kNoWaitLimit: no limit).
    DWORD (*beforeWait)(DWORD thread) = nullptr;
    // SetCursor changed the cursor handle. The calling thread, no lock held.
    void (*cursorChanged)(HCURSOR cursor) = nullptr;
};
void SetDisplayHooks(const DisplayHooks& hooks);

// Any thread. Calls the damaged hook, if set.
void NotifyDamage(HWND hwnd, const RECT* clientArea);

// Any thread. The screen as the display reports it: size and pixels per logical inch.
void SetScreen(int width, int height, int dpi);

} // namespace User::Internal
