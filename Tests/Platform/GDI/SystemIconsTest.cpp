/*
 * Compares stock icon handles for identity, then draws one icon onto a green 32-bit surface and
 * reads pixels back, so both covered and transparent parts of the image are checked.
 */
#include <gtest/gtest.h>

#include "Platform/GDI/Gdi.h"

namespace {

TEST(GdiSystemIcons, StandardIconsAreSharedAndCannotBeDestroyed)
{
    HICON hand = LoadIconA(nullptr, IDI_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), hand);
    EXPECT_NE(LoadIconA(nullptr, IDI_QUESTION), hand);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32600)), nullptr);
    EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(0x1000), IDI_HAND), nullptr);
    EXPECT_FALSE(DestroyIcon(hand));
    // Loading again after the refused destroy shows that the shared handle is still the one handed
    // out.
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), hand);
}

TEST(GdiSystemIcons, DrawIconBlendsTheIconOverWhatIsThere)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    // A negative height makes the section top-down.
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 40, 40};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    ASSERT_TRUE(DrawIcon(dc, 4, 4, LoadIconA(nullptr, IDI_HAND)));
    EXPECT_EQ(GetPixel(dc, 4 + 10, 4 + 24), RGB(200, 30, 30)); // the disc
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));             // a transparent corner
    EXPECT_EQ(GetPixel(dc, 38, 38), RGB(0, 255, 0));           // outside the icon
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    // The bitmap has to leave the DC before it is deleted, because GDI refuses to delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(green);
    DeleteObject(target);
    DeleteDC(dc);
}

} // namespace
