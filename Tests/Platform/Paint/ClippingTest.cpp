/*
 * Checks which pixels a window may draw and which of them end up on screen. Tests build small
 * window trees, register painters or draw through GetDC, and let Pump deliver the paint messages.
 * They then compare Shown, the composed picture of a top-level window, with Own, what a single
 * window drew into its own backing. The difference between the two reveals clipping that the
 * composed picture hides. Later tests follow the life of DCs as windows resize, hide or get
 * destroyed.
 */
#include "PaintFixture.h"

using namespace PaintTest;

namespace {

class Clipping : public PaintFixture
{};

TEST_F(Clipping, EraseFillsWithTheClassBrush)
{
    struct Case
    {
        const char* name;
        HBRUSH brush;
        COLORREF expected;
    };
    HBRUSH green = CreateSolidBrush(kGreen);
    // A class brush is either a real brush or a system colour index plus one; the added one keeps
    // index 0 apart from a null brush.
    const Case cases[] = {
        {"EraseSolid", green, kGreen},
        {"EraseSysIndex", reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), RGB(255, 255, 255)},
        {"EraseSysBrush", GetSysColorBrush(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        Register(c.name, 0, c.brush);
        HWND top = Top(30, 20, c.name);
        Pump();
        EXPECT_EQ(Shown(top, 0, 0), c.expected) << c.name;
        // The last pixel of the 30 by 20 window, so the erase must reach the far corner.
        EXPECT_EQ(Shown(top, 29, 19), c.expected) << c.name;
        DestroyWindow(top);
    }
    DeleteObject(green);
    // The shared system brushes survive DeleteObject.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    DeleteObject(face);
    EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    // Each colour has its own index: menu text is dark on the light menu.
    EXPECT_EQ(GetSysColor(COLOR_MENU), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_MENUTEXT), RGB(0, 0, 0));
}

TEST_F(Clipping, ChildrenAreClippedOutOfAClipChildrenParent)
{
    // Runs without and with the style. The composed picture is the same both times; only the
    // parent's own backing tells them apart, staying black under the child when the style clips it
    // out.
    for (DWORD style : {DWORD{0}, WS_CLIPCHILDREN}) {
        HWND top = Top(100, 100, kPlain, WS_POPUP | WS_VISIBLE | style);
        HWND child = Child(top, {20, 20, 60, 60});
        PaintSolid(top, kRed);
        PaintSolid(child, kGreen);
        Pump();
        // What shows: the child on top either way.
        EXPECT_EQ(Shown(top, 10, 10), kRed);
        EXPECT_EQ(Shown(top, 20, 20), kGreen);
        // Right and bottom edges are exclusive: 59 is the child's last pixel and 60 belongs to the
        // parent again.
        EXPECT_EQ(Shown(top, 59, 59), kGreen);
        EXPECT_EQ(Shown(top, 60, 60), kRed);
        // What the parent itself drew under its child.
        EXPECT_EQ(Own(top, 30, 30), style ? kBlack : kRed);
        DestroyWindow(top);
    }
}

TEST_F(Clipping, SiblingsAboveAreClippedOutOfAClipSiblingsWindow)
{
    for (DWORD style : {DWORD{0}, WS_CLIPSIBLINGS}) {
        HWND top = Top(100, 100);
        HWND lower = Child(top, {10, 10, 60, 60}, kPlain, style);
        HWND upper = Child(top, {40, 40, 90, 90});
        // Fixes the stacking order explicitly, since the overlap test depends on which sibling is
        // on top. GW_CHILD returns the topmost child.
        SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ASSERT_EQ(GetWindow(top, GW_CHILD), upper);
        PaintSolid(lower, kBlue);
        PaintSolid(upper, kYellow);
        Pump();
        EXPECT_EQ(Shown(top, 45, 45), kYellow);
        EXPECT_EQ(Shown(top, 35, 35), kBlue);
        // Overlap at (45, 45) of the parent is (35, 35) in the lower window.
        EXPECT_EQ(Own(lower, 35, 35), style ? kBlack : kBlue);
        EXPECT_EQ(Own(lower, 20, 20), kBlue);
        // A clipped window's update region leaves the sibling out.
        InvalidateRect(lower, nullptr, FALSE);
        // The lower window is 50 by 50 and loses its corner from (30, 30) on. The L-shaped rest
        // splits into two rectangles, 50 by 30 above and 30 by 20 below.
        EXPECT_EQ(UpdateRects(lower).size(), style ? 2u : 1u);
        DestroyWindow(top);
    }
}

TEST_F(Clipping, ChildrenAreClippedToTheirParentsClientArea)
{
    HWND top = Top(100, 100);
    HWND child = Child(top, {70, 70, 130, 130});
    PaintSolid(top, kRed);
    PaintSolid(child, kGreen);
    Pump();
    HDC hdc = GetDC(child);
    RECT box;
    EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
    // The child is 60 wide but starts at 70 in a parent of 100, so 30 pixels remain visible in
    // each direction.
    EXPECT_EQ(box, (RECT{0, 0, 30, 30}));
    ReleaseDC(child, hdc);
    EXPECT_EQ(Shown(top, 99, 99), kGreen);
    EXPECT_EQ(Own(child, 29, 29), kGreen);
    // Inside the child's own rectangle but past its clip, so the fill left the backing untouched.
    EXPECT_EQ(Own(child, 30, 30), kBlack);
}

TEST_F(Clipping, GetDCDrawingShowsInTheComposedImage)
{
    HWND top = Top(120, 80, kBrushed);
    HWND child = Child(top, {20, 10, 80, 50}, kBrushed);
    Pump();
    EXPECT_EQ(Shown(top, 25, 15), kBlue);
    HDC hdc = GetDC(child);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(WindowFromDC(hdc), child);
    // The graphics layer writes straight into the window's DIB section.
    HBITMAP surface = static_cast<HBITMAP>(GetCurrentObject(hdc, OBJ_BITMAP));
    EXPECT_EQ(surface, Paint::Testing::GetBackingBitmap(child));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(surface, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_NE(ds.dsBm.bmBits, nullptr);
    EXPECT_EQ(ds.dsBm.bmWidth, 60);
    EXPECT_EQ(ds.dsBm.bmHeight, 40);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_GT(ds.dsBmih.biHeight, 0); // bottom-up, as the graphics layer's own DIBs
    Fill(hdc, RECT{5, 5, 15, 10}, kYellow);
    MoveToEx(hdc, 0, 30, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(hdc, pen);
    // LineTo leaves out its end point: the line covers child columns 0 to 59, which are columns 20
    // to 79 of the parent.
    LineTo(hdc, 60, 30);
    SelectObject(hdc, old);
    DeleteObject(pen);
    EXPECT_EQ(ReleaseDC(child, hdc), 1);
    // The DC was already given back, so a second release reports 0.
    EXPECT_EQ(ReleaseDC(child, hdc), 0);
    // Child (5, 5) is top-level client (25, 15).
    EXPECT_EQ(Shown(top, 25, 15), kYellow);
    EXPECT_EQ(Shown(top, 34, 19), kYellow);
    EXPECT_EQ(Shown(top, 35, 19), kBlue);
    EXPECT_EQ(Shown(top, 20, 40), kRed);
    EXPECT_EQ(Shown(top, 79, 40), kRed);
    EXPECT_EQ(Shown(top, 80, 40), kBlue);
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
    // The screen DC.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(screen, GetDC(nullptr));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(Clipping, OwnDCKeepsItsStateAcrossGetDCAndPaints)
{
    HWND top = Top(40, 40, kOwnDC);
    HDC first = GetDC(top);
    SetTextColor(first, kRed);
    EXPECT_EQ(ReleaseDC(top, first), 1);
    HDC second = GetDC(top);
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetTextColor(second), kRed);
    ReleaseDC(top, second);
    HDC painted = nullptr;
    RECT paintClip{};
    Log().painters[top] = [&](HWND, HDC hdc, const PAINTSTRUCT&) {
        painted = hdc;
        GetClipBox(hdc, &paintClip);
    };
    // Uses up the initial full-window paint. Without it the next paint would cover the whole
    // window instead of just the small rectangle.
    Pump();
    const RECT r{0, 0, 10, 10};
    InvalidateRect(top, &r, FALSE);
    // The painter overwrites its captured values here, so the checks below see the clip of this
    // second paint.
    Pump();
    EXPECT_EQ(painted, first);
    EXPECT_EQ(paintClip, r);
    // After EndPaint the DC reaches the whole client area again; DeleteDC refuses it.
    RECT box;
    EXPECT_EQ(GetClipBox(first, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 40, 40}));
    EXPECT_FALSE(DeleteDC(first));
    // Its (white) class brush erased the window.
    EXPECT_EQ(Shown(top, 20, 20), RGB(255, 255, 255));
}

TEST_F(Clipping, DCsFollowTheirWindowAndDieWithIt)
{
    // Counted before any window exists, so the final comparison also catches backing bitmaps and
    // DCs left behind.
    const DWORD before = GdiGetLiveObjectCount();
    HWND top = Top(50, 50);
    HWND child = Child(top, {0, 0, 20, 20});
    Pump();
    HDC hdc = GetDC(child);
    // The window grows: the same DC now reaches the new area.
    MoveWindow(child, 0, 0, 40, 30, TRUE);
    RECT box;
    GetClipBox(hdc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
    // Hidden: nothing shows, so nothing is drawn.
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(GetClipBox(hdc, &box), NULLREGION);
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 1u);
    // The child's DC is still checked out here. Destroying the parent destroys the child, which
    // must take the DC with it.
    DestroyWindow(top);
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
    EXPECT_EQ(GetObjectType(hdc), 0u);
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

TEST_F(Clipping, AWindowDestroyedWhilePaintingTakesItsPaintDCAlong)
{
    HWND top = Top(50, 50);
    HWND child = Child(top, {0, 0, 20, 20});
    // Destroys the whole tree from inside the child's paint handler, so the remaining paint steps
    // run for a window that no longer exists.
    Log().painters[child] = [](HWND h, HDC hdc, const PAINTSTRUCT&) {
        DestroyWindow(GetParent(h));
        Fill(hdc, RECT{0, 0, 20, 20}, kRed); // a dead DC: nothing happens
    };
    Pump();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
    // Drops the painter registered under the destroyed window's handle.
    Log().painters.clear();
}

TEST_F(Clipping, HugeWindowsGetABoundedBackingAndDrawSafely)
{
    HWND top = Top(100, 100);
    // At 4 bytes per pixel a full backing would take 24 terabytes, so the backing has to be capped
    // instead of following the window size.
    HWND child = Child(top, {0, 0, 2000000, 3000000});
    ASSERT_NE(child, nullptr);
    HDC hdc = GetDC(child);
    ASSERT_NE(hdc, nullptr);
    // Starts outside the window and ends far beyond the capped bitmap, so the fill has to be
    // clipped on both sides.
    Fill(hdc, RECT{-5, -5, 2000000, 3000000}, kGreen);
    ReleaseDC(child, hdc);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(Paint::Testing::GetBackingBitmap(child), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_LE(bm.bmWidth, 4096);
    EXPECT_LE(bm.bmHeight, 4096);
    EXPECT_EQ(Shown(top, 99, 99), kGreen);
}

} // namespace
