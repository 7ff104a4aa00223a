#pragma once
// Hooks for the painting layer: how it finds a window's geometry, visibility and family, keeps its own
// per-window state (update region, backing store), hears about changes and takes over the paint messages.
// The window core itself knows nothing of device contexts or bitmaps.

#include "Platform/User/WinUser.h"

#include <memory>
#include <vector>

namespace User::Internal {

struct WindowGeometry
{
    HWND hwnd = nullptr;
    HWND parent = nullptr; // null for top-level windows
    HWND owner = nullptr;
    RECT window{}; // screen coordinates
    RECT client{}; // screen coordinates
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT classStyle = 0;
    HBRUSH classBackground = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD thread = 0;
    bool visible = false; // WS_VISIBLE on the window and every ancestor
    bool destroying = false;
};

// False for a handle that is not a live window. Any thread.
bool QueryWindow(HWND hwnd, WindowGeometry& out);

// Children in z-order, topmost first; a null parent gives the top-level windows.
std::vector<HWND> ChildrenTopFirst(HWND parent);

// Per-window state owned by the painting layer; released when the window is gone (after WM_NCDESTROY).
struct PaintSlot
{
    virtual ~PaintSlot() = default;
};
PaintSlot* GetPaintSlot(HWND hwnd);
// Depth first, a parent before its children, children from the top of the z-order down: the first window
// of `thread` in the tree of `root` (a null root: every top-level window's tree) that shows (WS_VISIBLE with
// every ancestor), is not being destroyed and whose slot `wanted` accepts. Hidden windows' trees are skipped.
// `wanted` runs under the window system's lock and takes no lock of its own. Any thread.
HWND FindInTree(HWND root, DWORD thread, bool (*wanted)(const PaintSlot& slot));
// FindInTree's answer when every window that `wanted` accepts is among `candidates`: it looks at those alone,
// so the cost follows their number rather than the tree's. Any thread.
HWND FindInTreeAmong(HWND root, DWORD thread, const std::vector<HWND>& candidates,
                     bool (*wanted)(const PaintSlot& slot));
// Takes ownership. Fails (and releases the slot) when the handle is not a live window.
bool SetPaintSlot(HWND hwnd, std::unique_ptr<PaintSlot> slot);

enum class WindowChange
{
    Created,
    Moved,
    Resized,
    Shown,
    Hidden,
    ZOrder,
    Reparented,
    Style,
    Text, // WM_SETTEXT reached DefWindowProc
    Destroyed
};

struct PaintHooks
{
    // While a thread looks for messages: a window of that thread (matching the handle filter, which may be
    // null for any window) that needs WM_PAINT, or null. Called without any lock of the window system held.
    HWND (*findWindowToPaint)(DWORD thread, HWND filter) = nullptr;
    // Default handling of WM_PAINT, WM_ERASEBKGND, WM_PRINT, WM_PRINTCLIENT, WM_NCPAINT and the like:
    // return true when handled, with the result set.
    bool (*defWindowProc)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = nullptr;
    // After the change has been applied (Destroyed: just before the handle goes away).
    void (*windowChanged)(HWND hwnd, WindowChange change) = nullptr;
};
void SetPaintHooks(const PaintHooks& hooks);
// Wakes a thread waiting for messages, so that it asks findWindowToPaint again.
void WakeThread(DWORD thread);

// Lets the emulated controls give a predefined class its real procedure and extra bytes.
bool SetSystemClassProc(LPCSTR className, WNDPROC proc, int windowExtraBytes);

// Any thread. The window of its tree that had the focus when the top-level window was last deactivated;
// null when none had it or it is gone.
HWND FocusTakenAtDeactivation(HWND topLevel);

// The GUI thread: the focus moved to a dialog's control by the dialog manager (the first tab stop, Tab,
// the arrows, a label's mnemonic). An edit control's text comes selected (DLGC_HASSETSEL), so that what
// the user types replaces it.
void FocusDialogControl(HWND control);

} // namespace User::Internal
