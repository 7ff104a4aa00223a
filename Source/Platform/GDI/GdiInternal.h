#pragma once
// What the window system of the layer needs from GDI beyond the Win32 calls: device contexts over a
// window's backing bitmap, cursor images, default system colours. Not for product code.

#include <cstdint>
#include <memory>

#include "Platform/GDI/Gdi.h"

// A window DC draws into `surface` (a bitmap that stays the caller's; it is not selected and may be
// drawn into by other DCs too). Device (0, 0) of the DC is `origin` in the surface, so a child window's DC
// can share its top-level window's bitmap. `visible` (in device coordinates, may be null for "all") is
// copied: it is the system clip, below whatever the application selects with SelectClipRgn; GetClipRgn
// does not report it. DeleteDC refuses window DCs; the window system deletes them with GdiDeleteWindowDC.
// GetCurrentObject(OBJ_BITMAP) answers `surface`, so the graphics layer may write its pixel memory
// directly; it then assumes device (0, 0) is the bitmap's top-left pixel. DCs handed to such code must
// therefore use origin (0, 0): give each window its own backing DIB section and compose them for output.
HDC GdiCreateWindowDC(HWND hwnd, HBITMAP surface, POINT origin, HRGN visible);
// Moves an existing window DC onto another surface, origin or visible region (a CS_OWNDC DC that lives
// across paints and resizes). Returns FALSE for a DC that is not a window DC.
BOOL GdiSetWindowDCGeometry(HDC hdc, HBITMAP surface, POINT origin, HRGN visible);
// Puts a DC back to its defaults (objects, colours, modes, origins, clip, save stack), as GetDC hands out.
BOOL GdiResetDC(HDC hdc);
BOOL GdiDeleteWindowDC(HDC hdc);
// The screen DC (GetDC(NULL)): one shared display DC of the process; ReleaseDC on it does nothing.
HDC GdiGetScreenDC();
// Pixel size the display DC reports (HORZRES/VERTRES); the window system keeps it equal to its screen.
void GdiSetScreenSize(int width, int height);
// Pixels per logical inch the display and memory DCs report (LOGPIXELSX/LOGPIXELSY); 96 unless the live
// display reports its own. Values outside 48..480 are ignored.
void GdiSetScreenDpi(int dpi);

// A 32-bit top-down DIB section over `bits` (width * 4 bytes a row), memory that is not the bitmap's: the
// bitmap holds `keeper` until it is deleted, which keeps the memory alive. Any thread.
HBITMAP GdiCreateDIBSectionOver(int width, int height, void* bits, std::shared_ptr<void> keeper);

// FillRect and FrameRect accept (HBRUSH)(COLOR_xxx + 1) as on Windows; these are the colours they use.
COLORREF GdiGetDefaultSysColor(int index);

// A cursor or icon image: a 32-bit bottom-up DIB section with premultiplied alpha (`color`)
// and a 1-bit AND mask (`mask`), both owned by the cursor object.
struct GdiCursorImage
{
    int width;
    int height;
    POINT hotSpot;
    HBITMAP color;
    HBITMAP mask;
};
// Makes a cursor handle that owns copies of the given bitmaps' pixels (the caller keeps its bitmaps).
HCURSOR GdiCreateCursor(const GdiCursorImage& image);
// Reads a cursor handle (made by GdiCreateCursor or LoadImageA); the bitmaps stay the cursor's.
BOOL GdiGetCursorImage(HCURSOR cursor, GdiCursorImage* image);
BOOL GdiDestroyCursor(HCURSOR cursor);
// A cursor from top-down premultiplied ARGB pixels (width x height of them).
HCURSOR GdiCreateCursorFromPixels(int width, int height, POINT hotSpot, const uint32_t* pixels);
