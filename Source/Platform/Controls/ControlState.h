#pragma once

// What the predefined controls of this library share: the state each keeps per window, and the paint set-up
// of their client area.

#include <map>
#include <mutex>

#include "Platform/Paint/WinPaint.h"

namespace Controls::Internal {

// One record per window of a control class, under one lock: messages may come from the GUI thread of any window.
template <class TState>
class TWindowStates
{
public:
    // Runs f on the window's record (made on first use) under the lock; the parent must be told nothing
    // from inside f.
    template <class F>
    auto With(HWND h, F&& f)
    {
        std::lock_guard lock(mutex);
        return f(states[h]);
    }
    // At WM_NCCREATE (a reused handle starts afresh) and WM_NCDESTROY.
    void Erase(HWND h)
    {
        std::lock_guard lock(mutex);
        states.erase(h);
    }

private:
    std::mutex mutex;
    std::map<HWND, TState> states;
};

// WM_PAINT of a control: paint(dc, client rectangle) between BeginPaint and EndPaint; nothing when there is
// no device context. The window's GUI thread.
template <class F>
void PaintClient(HWND h, F&& paint)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc)
        return;
    RECT r;
    GetClientRect(h, &r);
    paint(dc, r);
    EndPaint(h, &ps);
}

} // namespace Controls::Internal
