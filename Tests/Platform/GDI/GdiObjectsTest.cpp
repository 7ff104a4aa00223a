/*
 * Checks the life of GDI objects: creating, describing, selecting, saving, restoring and deleting
 * them through their handles. Most tests make an object or context, change it and then ask the
 * library what it now holds, including what it answers for handles that have been deleted.
 * Contexts for windows and for the screen follow their own rules for deletion and clipping. The
 * live object count is shared by the whole process, so the leak checks compare it before and after
 * instead of expecting a fixed number.
 */
#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using GdiTest::Canvas;

TEST(GdiLayouts, StructureSizesMatchWin64)
{
    // Sizes depend on 8-byte pointers and their padding: here 16 bytes of LONGs, two WORDs, 4
    // bytes of padding and a pointer make 32.
    EXPECT_EQ(sizeof(BITMAP), 32u);
    EXPECT_EQ(sizeof(LOGPEN), 16u);
    EXPECT_EQ(sizeof(LOGBRUSH), 16u);
    EXPECT_EQ(sizeof(LOGFONTA), 60u);
    EXPECT_EQ(sizeof(TEXTMETRICA), 56u);
    EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
    // Needs 2-byte packing, as natural alignment would make it 16.
    EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
    EXPECT_EQ(sizeof(RGNDATAHEADER), 32u);
    EXPECT_EQ(sizeof(BLENDFUNCTION), 4u);
    EXPECT_EQ(sizeof(DIBSECTION), 104u);
}

TEST(GdiObjects, StockObjectsDescribeThemselvesAndSurviveDelete)
{
    HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
    ASSERT_NE(nullBrush, nullptr);
    EXPECT_EQ(GetObjectType(nullBrush), static_cast<DWORD>(OBJ_BRUSH));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectA(nullBrush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
    // Deleting a stock object reports success but leaves it alive, so callers need not tell stock
    // handles from their own.
    EXPECT_TRUE(DeleteObject(nullBrush));
    EXPECT_EQ(GetObjectType(nullBrush), static_cast<DWORD>(OBJ_BRUSH));

    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), 60);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    // Numbers without a stock object, negative ones included, give null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(GdiObjects, GetObjectReportsNeededSizeAndCopiesAtMostTheBuffer)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    // With a null buffer the call only returns the size it needs.
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), 16);
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof(lp), &lp), 16);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(GetObjectA(pen, 2, small), 2);
    // Only the 2 bytes asked for are written; the marker after them is untouched.
    EXPECT_EQ(small[2], 0xAA);
    EXPECT_TRUE(DeleteObject(pen));
    // The handle no longer finds an object, so the query returns 0 and a second delete fails.
    EXPECT_EQ(GetObjectA(pen, sizeof(lp), &lp), 0);
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiObjects, MemoryDCStartsWithTheDefaultObjects)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP bm{};
    // A new memory context already holds a 1 by 1 monochrome bitmap. Drawing of any size needs a
    // larger one selected first.
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm), 32);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, DisplayDCIsNamedDisplay)
{
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetObjectType(display), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 96);
    // The black pen is the default, so selecting it returns the same handle.
    EXPECT_EQ(SelectObject(display, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(DeleteDC(display));
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectAndChecksKinds)
{
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(c.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    EXPECT_EQ(SelectObject(c.dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(c.dc, nullptr), nullptr);
    // Handles are checked by kind: a pen passed as a context is refused, not misread.
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(pen), pen), nullptr);
    DeleteObject(pen);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneMemoryDCAtATime)
{
    Canvas c(4, 4);
    HDC other = CreateCompatibleDC(c.dc);
    // The bitmap is still selected in c.dc, so selecting it here fails until that context lets go
    // of it.
    EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
    SelectObject(c.dc, c.previous);
    HGDIOBJ old = SelectObject(other, c.bitmap);
    EXPECT_NE(old, nullptr);
    // Both contexts get back what they held before the second one is deleted.
    SelectObject(other, old);
    SelectObject(c.dc, c.bitmap);
    DeleteDC(other);
}

TEST(GdiObjects, DeletingASelectedObjectKeepsTheDCDrawable)
{
    Canvas c(4, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(c.dc, pen);
    // Deletion succeeds while the pen is selected, and the context goes on drawing in the pen's
    // blue.
    EXPECT_TRUE(DeleteObject(pen));
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 4, 0);
    EXPECT_EQ(c.Argb(0, 0), 0x000000FFu);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
}

TEST(GdiObjects, SaveAndRestoreNestAndUndoOriginColoursObjectsAndClip)
{
    Canvas c(10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    // SaveDC returns the new depth of the stack, which RestoreDC accepts as an absolute level.
    EXPECT_EQ(SaveDC(c.dc), 1);
    SetViewportOrgEx(c.dc, 3, 4, nullptr);
    SetTextColor(c.dc, RGB(1, 1, 1));
    SelectObject(c.dc, brush);
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    EXPECT_EQ(SaveDC(c.dc), 2);
    OffsetViewportOrgEx(c.dc, 1, 1, nullptr);
    POINT p{};
    GetViewportOrgEx(c.dc, &p);
    EXPECT_EQ(p.x, 4);
    // A negative level counts back from the newest save, so -1 undoes only the last offset, from
    // (4, 5) to (3, 4).
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    GetViewportOrgEx(c.dc, &p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    // The clip covers device 3 to 5, reported in logical units as 0 to 2 because the origin is 3.
    EXPECT_EQ(box.right, 2);
    // Level 1 is the state from before the first save, with the default brush, colour and full
    // clip.
    EXPECT_TRUE(RestoreDC(c.dc, 1));
    GetViewportOrgEx(c.dc, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    // The stack is empty now, so relative and absolute levels both fail. Level 0 is not a valid
    // one.
    EXPECT_FALSE(RestoreDC(c.dc, -1));
    EXPECT_FALSE(RestoreDC(c.dc, 1));
    EXPECT_FALSE(RestoreDC(c.dc, 0));
    DeleteObject(brush);
}

TEST(GdiObjects, RestoreToAnOlderLevelDropsTheNewerOnes)
{
    Canvas c(2, 2);
    SaveDC(c.dc);
    SetBkMode(c.dc, TRANSPARENT);
    SaveDC(c.dc);
    SaveDC(c.dc);
    // Going back to level 1 discards all three saves, which is why the next SaveDC returns 1
    // again.
    EXPECT_TRUE(RestoreDC(c.dc, 1));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    EXPECT_EQ(SaveDC(c.dc), 1);
}

TEST(GdiObjects, WindowDCDrawsIntoTheSurfaceAtItsOriginAndKnowsItsWindow)
{
    Canvas surface(8, 8);
    // The handle value stands for no real window; the test only compares it with what WindowFromDC
    // returns.
    HWND window = reinterpret_cast<HWND>(0x1234);
    HRGN visible = CreateRectRgn(0, 0, 2, 2);
    HDC dc = GdiCreateWindowDC(window, surface.bitmap, POINT{4, 4}, visible);
    // The region can go at once because the context works from its own copy.
    DeleteObject(visible);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), window);
    EXPECT_EQ(WindowFromDC(surface.dc), nullptr);
    // An ordinary DeleteDC is refused; this kind of context ends with GdiDeleteWindowDC.
    EXPECT_FALSE(DeleteDC(dc));
    RECT all{0, 0, 8, 8};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(surface.Row(3), "........");
    // The visible region is relative to the window origin: 0 to 2 plus 4 covers device pixels 4
    // and 5.
    EXPECT_EQ(surface.Row(4), "....##..");
    EXPECT_EQ(surface.Row(5), "....##..");
    EXPECT_EQ(surface.Row(6), "........");
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 2);
    // The system clip stays when the application selects and removes its own clip.
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    // The visible region is not an application clip, so GetClipRgn reports none.
    EXPECT_EQ(GetClipRgn(dc, none), 0);
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 2);
    // A null visible region opens the whole surface, and with the origin at 0 its right edge is 8.
    EXPECT_TRUE(GdiSetWindowDCGeometry(dc, surface.bitmap, POINT{0, 0}, nullptr));
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_TRUE(GdiDeleteWindowDC(dc));
    DeleteObject(none);
    DeleteObject(red);
}

TEST(GdiObjects, NothingLeaksThroughADrawingSession)
{
    const DWORD before = GdiGetLiveObjectCount();
    {
        Canvas c(16, 16);
        HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
        HGDIOBJ old = SelectObject(c.dc, pen);
        Rectangle(c.dc, 0, 0, 10, 10);
        SelectObject(c.dc, old);
        DeleteObject(pen);
        HRGN r = CreateRectRgn(0, 0, 5, 5);
        SelectClipRgn(c.dc, r);
        DeleteObject(r);
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

TEST(GdiObjects, ScreenDCIsSharedAndCannotBeDeleted)
{
    HDC screen = GdiGetScreenDC();
    // Repeated calls return one shared context, so no caller may delete it.
    EXPECT_EQ(screen, GdiGetScreenDC());
    EXPECT_FALSE(DeleteDC(screen));
    HBITMAP compatible = CreateCompatibleBitmap(screen, 3, 2);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(compatible, sizeof(bm), &bm), 32);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // A compatible bitmap is device-dependent and does not expose a pointer to its pixels.
    EXPECT_EQ(bm.bmBits, nullptr);
    DeleteObject(compatible);
}

// The handle table moves entries when others go and when it grows: every handle must keep finding its own
// object through thousands of creations and deletions in mixed order (far more handles than the table has
// room for, so they share places in it), and a deleted one none.
TEST(GdiObjects, HandlesKeepTheirObjectsThroughManyCreationsAndDeletions)
{
    const DWORD before = GdiGetLiveObjectCount();
    // Each region is as wide as its creation number, so a handle that finds another region shows
    // up as a wrong width.
    std::vector<std::pair<HRGN, int>> live;
    std::vector<HRGN> gone;
    auto check = [&] {
        for (const auto& [region, width] : live) {
            RECT box{};
            // A failed ASSERT leaves only this lambda, so the surrounding loop carries on.
            ASSERT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
            ASSERT_EQ(box.right, width);
        }
    };
    unsigned pick = 12345;
    for (int i = 0; i < 20000; ++i) {
        live.emplace_back(CreateRectRgn(0, 0, i + 1, 1), i + 1);
        // Beyond 200 live regions each creation is paired with one deletion, so 19,800 handles are
        // retired during the loop.
        if (live.size() > 200) {
            // A fixed seed and unsigned wraparound give the same order on every run. The shift
            // drops the low bits, which repeat quickly in this kind of generator.
            pick = pick * 1103515245u + 12345u;
            const std::size_t at = (pick >> 8) % live.size();
            gone.push_back(live[at].first);
            DeleteObject(live[at].first);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (i % 997 == 0)
            check();
    }
    check();
    for (HRGN region : gone)
        EXPECT_EQ(GetObjectType(region), 0u);
    for (const auto& entry : live)
        DeleteObject(entry.first);
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}
