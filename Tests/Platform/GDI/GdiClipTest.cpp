/*
 * Checks how a device context's clip is set up, reported and applied to drawing. Clip calls are
 * made on a small Canvas, something is painted across it, and the rows are compared as text in
 * which # marks a painted pixel and a dot an untouched one. Rectangles given to the context are
 * logical and shift with the viewport origin, while regions handed to it are in device pixels. The
 * last test compares clipped drawing with the same drawing unclipped, pixel by pixel.
 */
#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

using GdiTest::Canvas;

namespace {

// Paints logical -100 to 100 both ways, far more than these small canvases cover even with a moved
// origin, so a pixel left blank was held back by the clip.
void FillAll(HDC dc, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, b);
    DeleteObject(b);
}

} // namespace

TEST(GdiClip, ClipBoxIsTheBitmapInLogicalUnits)
{
    Canvas c(20, 10);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    // Device equals logical plus origin, so device 0 is now logical -5 and the right edge 20
    // becomes 15.
    OffsetViewportOrgEx(c.dc, 5, 2, nullptr);
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, -2);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 8);
}

TEST(GdiClip, IntersectClipRectTakesLogicalCoordinatesAndLimitsDrawing)
{
    Canvas c(8, 4);
    OffsetViewportOrgEx(c.dc, 2, 0, nullptr);
    EXPECT_EQ(IntersectClipRect(c.dc, 0, 1, 3, 3), SIMPLEREGION);
    // GetClipRgn writes into an existing region, so an empty one is made first. It returns 1 when
    // a clip was selected and 0 when there is none.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc, clip), 1);
    RECT box{};
    GetRgnBox(clip, &box); // device coordinates
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 5);
    FillAll(c.dc, RGB(255, 255, 255));
    EXPECT_EQ(c.Row(0), "........");
    EXPECT_EQ(c.Row(1), "..###...");
    EXPECT_EQ(c.Row(2), "..###...");
    EXPECT_EQ(c.Row(3), "........");
    // With the origin at 2 this asks for device 12 to 22, which misses the remaining 2 to 5. The
    // clip is then empty, which still counts as a clip and blocks all drawing.
    EXPECT_EQ(IntersectClipRect(c.dc, 10, 10, 20, 20), NULLREGION);
    DeleteObject(clip);
}

TEST(GdiClip, SelectAndExtSelectClipRegions)
{
    Canvas c(6, 1);
    HRGN left = CreateRectRgn(0, 0, 4, 1), right = CreateRectRgn(2, 0, 6, 1), read = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc, read), 0);
    EXPECT_EQ(SelectClipRgn(c.dc, left), SIMPLEREGION);
    DeleteObject(left); // the DC keeps its own copy
    // 0 to 4 and 2 to 6 share only 2 to 4, the two pixels painted below.
    EXPECT_EQ(ExtSelectClipRgn(c.dc, right, RGN_AND), SIMPLEREGION);
    FillAll(c.dc, RGB(0, 0, 255));
    EXPECT_EQ(c.Row(0), "..##..");
    // Taking 2 to 6 away from 2 to 4 leaves nothing.
    EXPECT_EQ(ExtSelectClipRgn(c.dc, right, RGN_DIFF), NULLREGION);
    // A null region removes the clip, which differs from an empty one: the whole bitmap can be
    // drawn on again.
    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(c.dc, read), 0);
    // Null has a meaning only when replacing the clip, so combining with it fails.
    EXPECT_EQ(ExtSelectClipRgn(c.dc, nullptr, RGN_AND), ERROR);
    DeleteObject(right);
    DeleteObject(read);
}

TEST(GdiClip, ComplexClipAppliesPerPixel)
{
    Canvas c(5, 3);
    HRGN a = CreateRectRgn(0, 0, 2, 3), b = CreateRectRgn(0, 1, 5, 2);
    // The union is a two-pixel column over all rows plus the full middle row, a shape no single
    // rectangle can describe.
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(c.dc, a);
    FillAll(c.dc, RGB(1, 1, 1));
    EXPECT_EQ(c.Row(0), "##...");
    EXPECT_EQ(c.Row(1), "#####");
    EXPECT_EQ(c.Row(2), "##...");
    // The clip governs reading as well as writing: outside it both calls return CLR_INVALID.
    EXPECT_EQ(SetPixel(c.dc, 4, 0, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, 4, 1, RGB(9, 9, 9)), RGB(9, 9, 9));
    EXPECT_FALSE(PtVisible(c.dc, 4, 2));
    EXPECT_TRUE(PtVisible(c.dc, 1, 2));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiClip, ExcludeClipRectCutsAHole)
{
    Canvas c(5, 1);
    // Cutting 1 to 3 out of 0 to 5 leaves two separate rectangles, hence COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(c.dc, 1, 0, 3, 1), COMPLEXREGION);
    FillAll(c.dc, RGB(1, 1, 1));
    EXPECT_EQ(c.Row(0), "#..##");
}

TEST(GdiClip, ExtremeCoordinatesAndOriginsStaySafe)
{
    Canvas c(4, 4);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
    SetViewportOrgEx(c.dc, big, small, nullptr);
    // The origin already sits at the limits, so this sum lies outside the range of an int.
    OffsetViewportOrgEx(c.dc, big, small, nullptr);
    RECT all{small, small, big, big};
    HBRUSH b = CreateSolidBrush(RGB(1, 1, 1));
    FillRect(c.dc, &all, b);
    IntersectClipRect(c.dc, small, small, big, big);
    MoveToEx(c.dc, small, small, nullptr);
    LineTo(c.dc, big, big);
    SetPixel(c.dc, big, big, 0);
    TextOutA(c.dc, big, small, "x", 1);
    RECT text{small, small, big, big};
    DrawTextA(c.dc, "x y", 3, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT box{};
    GetClipBox(c.dc, &box);
    // Origin and clip go back to their defaults first, or the fill that is checked next could miss
    // the bitmap.
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    SelectClipRgn(c.dc, nullptr);
    FillRect(c.dc, &all, b);
    EXPECT_EQ(c.Row(3), "####");
    HRGN r = CreateRectRgn(small, small, big, big);
    OffsetRgn(r, big, big);
    OffsetRgn(r, small, small);
    EXPECT_EQ(BitBlt(c.dc, big, big, big, big, c.dc, small, small, SRCCOPY), TRUE);
    EXPECT_EQ(StretchBlt(c.dc, 0, 0, big, big, c.dc, 0, 0, 1, 1, SRCCOPY), FALSE);
    DeleteObject(r);
    DeleteObject(b);
}

// Each drawing call with a clip of several bands changes exactly the clipped part of what it draws without
// one, on 32-bit and 24-bit targets, through an offset origin.
TEST(GdiClip, DrawingThroughAComplexClipChangesExactlyTheClippedPartOfTheUnclippedResult)
{
    Canvas source(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // Covered pixels get alpha 63, 127, 191 or 255, and every channel stays at or below
            // its alpha, as AC_SRC_ALPHA requires. Pixel (1, 0) has alpha 127, red 127 * 1 / 12 =
            // 10 and blue 63, giving 0x7F0A003F.
            const DWORD a = (x + y) % 4 == 0 ? 0 : 64u * static_cast<DWORD>((x + 2 * y) % 4) + 63;
            source.SetArgb(x, y, a == 0 ? 0 : (a << 24) | ((a * x / 12) << 16) | ((a * y / 10) << 8) | (a / 2));
        }
    struct Case
    {
        const char* name;
        void (*draw)(HDC dst, HDC src);
    } cases[] = {
        {"FillRect",
         [](HDC d, HDC) {
             HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
             RECT r{-3, 0, 30, 20};
             FillRect(d, &r, b);
             DeleteObject(b);
         }},
        {"PatBlt PATINVERT", [](HDC d, HDC) { PatBlt(d, -1, 1, 22, 14, PATINVERT); }},
        {"BitBlt SRCCOPY", [](HDC d, HDC s) { BitBlt(d, 0, 0, 12, 10, s, 0, 0, SRCCOPY); }},
        {"BitBlt SRCINVERT", [](HDC d, HDC s) { BitBlt(d, 4, 2, 12, 10, s, 0, 0, SRCINVERT); }},
        {"StretchBlt larger", [](HDC d, HDC s) { StretchBlt(d, -2, 0, 26, 17, s, 1, 1, 10, 8, SRCCOPY); }},
        {"StretchBlt mirrored", [](HDC d, HDC s) { StretchBlt(d, 20, 0, -18, 15, s, 0, 0, 12, 10, SRCCOPY); }},
        {"StretchBlt halftone mirrored",
         [](HDC d, HDC s) {
             SetStretchBltMode(d, HALFTONE);
             StretchBlt(d, 0, 15, 21, -13, s, 0, 0, 12, 10, SRCCOPY);
         }},
        {"AlphaBlend per pixel",
         [](HDC d, HDC s) {
             AlphaBlend(d, 3, 1, 12, 10, s, 0, 0, 12, 10, BLENDFUNCTION{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA});
         }},
        {"AlphaBlend stretched",
         [](HDC d, HDC s) {
             AlphaBlend(d, -1, 0, 23, 16, s, 1, 0, 11, 9, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
         }},
        {"AlphaBlend constant",
         [](HDC d, HDC s) {
             AlphaBlend(d, 5, 3, 12, 10, s, 0, 0, 12, 10, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
         }},
    };
    for (int bpp : {32, 24})
        for (const Case& c : cases) {
            // New canvases for each case keep modes such as HALFTONE from carrying over to the
            // next one.
            Canvas plain(22, 15, bpp), clipped(22, 15, bpp);
            for (Canvas* canvas : {&plain, &clipped})
                for (int y = 0; y < 15; ++y)
                    for (int x = 0; x < 22; ++x)
                        SetPixel(canvas->dc, x, y, RGB(x * 11, y * 17, (x * y) % 256));
            // The union spans 2 to 10 on rows 1 to 4, 2 to 20 on rows 5 to 8 and 7 to 20 on rows 9
            // to 13.
            HRGN clip = CreateRectRgn(2, 1, 10, 9), second = CreateRectRgn(7, 5, 20, 14);
            CombineRgn(clip, clip, second, RGN_OR);
            SelectClipRgn(clipped.dc, clip);
            for (Canvas* canvas : {&plain, &clipped}) {
                // The clip was selected in device pixels, so moving the origin shifts the drawing
                // and not the clip.
                SetViewportOrgEx(canvas->dc, 1, -1, nullptr);
                c.draw(canvas->dc, source.dc);
                SetViewportOrgEx(canvas->dc, 0, 0, nullptr);
            }
            // Outside a clip GetPixel returns CLR_INVALID, so it has to go before the whole canvas
            // is read back.
            SelectClipRgn(clipped.dc, nullptr);
            int changed = 0;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 22; ++x) {
                    const COLORREF expected =
                        PtInRegion(clip, x, y) ? GetPixel(plain.dc, x, y) : RGB(x * 11, y * 17, (x * y) % 256);
                    ASSERT_EQ(GetPixel(clipped.dc, x, y), expected)
                        << c.name << " at " << bpp << " bits, " << x << "," << y;
                    changed += expected != RGB(x * 11, y * 17, (x * y) % 256);
                }
            // Without this, a call that draws nothing on either canvas would pass the comparison.
            EXPECT_GT(changed, 10) << c.name << " at " << bpp << " bits draws inside the clip";
            DeleteObject(second);
            DeleteObject(clip);
        }
}
