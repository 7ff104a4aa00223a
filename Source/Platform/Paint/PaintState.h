#pragma once
// Private to the painting library: the per-window paint state kept in the window system's windows, the
// device contexts handed out on windows, and the helpers both halves of the library share.
// One recursive lock guards all of it; no window procedure is ever called with it held. It may be taken
// before the window system's or GDI's locks, never after.

#include "Platform/GDI/GdiObjects.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WindowInternal.h"

#include <mutex>

namespace Paint::Detail {

using ZmGdi::Region;
using Geometry = User::Internal::WindowGeometry;

std::recursive_mutex& Mutex();

// Backing bitmaps never grow beyond this many pixels a side; what lies further out is not kept.
constexpr int kMaxBackingSide = 4096;

struct WindowState
{
    HBITMAP client = nullptr; // 32-bit bottom-up DIB section of the client size
    SIZE clientSize{0, 0};
    HBITMAP frame = nullptr; // window size; only for windows with a non-client area
    SIZE frameSize{0, 0};
    Region update; // client coordinates
    bool erase = false;
    bool frameDirty = false;
    bool internalPaint = false;
    HDC ownDC = nullptr;       // CS_OWNDC
    RECT lastRect{0, 0, 0, 0}; // window rectangle in the parent's client coordinates at the last change
    SIZE lastClient{0, 0};     // client size at the last change
    long lastZ = -1;           // place among its siblings, topmost 0
    bool lastVisible = false;
    bool known = false;
};

// Locked helpers (the caller holds Mutex()).
bool Query(HWND hwnd, Geometry& g);
WindowState* StateOf(HWND hwnd); // made on first use; null for a handle that is not a window
bool HasFrame(const Geometry& g);
RECT ClientRectOf(const Geometry& g); // (0, 0, width, height)
// Where drawing into the window shows, in its client (or, for the whole window, window) coordinates:
// clipped by the ancestors' client areas, WS_CLIPSIBLINGS and WS_CLIPCHILDREN; empty while hidden.
Region VisibleRegion(const Geometry& g, bool clientArea);
// Backing bitmaps are made when something first draws into the window, then follow its size.
void EnsureBackings(const Geometry& g, WindowState& s);

// Region and pixel helpers (take GDI's lock themselves).
Region RegionOfHandle(HRGN hrgn);
bool SetHandleRegion(HRGN hrgn, const Region& r);
Region RectRegion(const RECT& r);
RECT Shifted(RECT r, LONG dx, LONG dy);
HBITMAP CreateBacking(int width, int height, bool topDown);
// Copies the pixels of src (at src coordinates sx, sy) onto dst at (dx, dy), w x h, clipped to both.
void CopyPixels(HBITMAP src, int sx, int sy, HBITMAP dst, int dx, int dy, int w, int h, bool opaque);

// Unlocked: default handling of the paint messages for DefWindowProcA.
bool DefaultPaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

} // namespace Paint::Detail
