#pragma once
// What the widget and the window bases share in binding an object to its native window. Called on the
// window's thread.

#include <cmath>
#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32ThreadInvoker.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI::Private {

// The message to the window's previous procedure (the default one without); a message for another
// window, or none bound, gets 0.
inline void CallPreviousWindowProc(HWND handle, WNDPROC previous, INativeEvent& event)
{
    if (!handle || event.GetWindowHandle() != handle) {
        event.SetResult(0);
        return;
    }
    const UINT message = event.GetMessageId();
    const auto wParam = static_cast<WPARAM>(event.GetWParam());
    const auto lParam = static_cast<LPARAM>(event.GetLParam());
    event.SetResult(previous ? ::CallWindowProcA(previous, handle, message, wParam, lParam)
                             : ::DefWindowProcA(handle, message, wParam, lParam));
}

// Gives the window back the procedure it had before it was bound (none: it keeps the current one).
inline void RestoreWindowProc(HWND handle, WNDPROC previous)
{
    if (previous)
        ::SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// The invoker's own message runs the commands posted to the window, unless the object answers with
// another invoker; returns whether the window's handler still runs.
inline bool RunPostedCommands(CWin32WindowThreadInvoker& own, System::IThreadInvoker& current, INativeEvent& event)
{
    if (&current == static_cast<System::IThreadInvoker*>(&own) &&
        own.RunPending(static_cast<uint64_t>(event.GetWParam()), static_cast<int64_t>(event.GetLParam()))) {
        event.SetResult(0);
        return false;
    }
    return true;
}

inline bool HasWindowFocus(HWND handle) { return handle && handle == ::GetFocus(); }

// Taking the focus away only takes it from this window.
inline void SetWindowFocus(HWND handle, bool focus)
{
    if (focus)
        Win32::FocusWindow(handle);
    else if (HasWindowFocus(handle))
        Win32::FocusWindow(nullptr);
}

// NaN would compare unequal forever and reach the alpha conversion: it counts as opaque.
inline float ClampOpacity(float value)
{
    return std::isnan(value) ? 1.0f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
}

// A stored size before the window exists: unset components read as 0.
inline Core::C2DSize KnownSize(const Core::C2DSize& size, int32_t unset)
{
    return Core::C2DSize(size.width == unset ? 0 : size.width, size.height == unset ? 0 : size.height);
}

} // namespace Pellit::GUI::Private
