#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

using GdiTest::Canvas;

namespace {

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
    EXPECT_EQ(ExtSelectClipRgn(c.dc, right, RGN_AND), SIMPLEREGION);
    FillAll(c.dc, RGB(0, 0, 255));
    EXPECT_EQ(c.Row(0), "..##..");
    EXPECT_EQ(ExtSelectClipRgn(c.dc, right, RGN_DIFF), NULLREGION);
    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(c.dc, read), 0);
    EXPECT_EQ(ExtSelectClipRgn(c.dc, nullptr, RGN_AND), ERROR);
    DeleteObject(right);
    DeleteObject(read);
}

TEST(GdiClip, ComplexClipAppliesPerPixel)
{
    Canvas c(5, 3);
    HRGN a = CreateRectRgn(0, 0, 2, 3), b = CreateRectRgn(0, 1, 5, 2);
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(c.dc, a);
    FillAll(c.dc, RGB(1, 1, 1));
    EXPECT_EQ(c.Row(0), "##...");
    EXPECT_EQ(c.Row(1), "#####");
    EXPECT_EQ(c.Row(2), "##...");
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
    EXPECT_EQ(ExcludeClipRect(c.dc, 1, 0, 3, 1), COMPLEXREGION);
    FillAll(c.dc, RGB(1, 1, 1));
    EXPECT_EQ(c.Row(0), "#..##");
}

TEST(GdiClip, ExtremeCoordinatesAndOriginsStaySafe)
{
    Canvas c(4, 4);
    const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
    SetViewportOrgEx(c.dc, big, small, nullptr);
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
