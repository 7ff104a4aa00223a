/*
 * Checks the pixels that lines, shapes, copies, stretches and alpha blends leave in a bitmap. Each
 * test draws on small Canvas bitmaps through their device contexts and reads the result back,
 * either as a row of text or as an exact 32-bit value with alpha in the top byte and blue in the
 * lowest. Pens are held by a scope object that puts the old pen back before deleting its own. The
 * later blend tests check whole patterns against a second call or against a formula worked out in
 * the test.
 */
#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using GdiTest::Canvas;

namespace {

// Selects a new one-pixel pen for as long as the object lives. Declare it after its Canvas, so
// that it is destroyed first and the context still exists when the old pen goes back.
struct PenScope
{
    PenScope(HDC dc, int style, COLORREF c) : dc(dc), pen(CreatePen(style, 1, c)), old(SelectObject(dc, pen)) {}
    ~PenScope()
    {
        // The pen is taken out of the context before it is deleted, so the context is not left
        // holding a deleted object.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Members are initialised in this order, not in that of the initialiser list: pen has to come
    // before old, because filling old selects pen.
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
};

} // namespace

TEST(GdiLines, LineToLeavesOutTheEndPixelAndMovesThePosition)
{
    Canvas c(12, 3);
    PenScope pen(c.dc, PS_SOLID, RGB(255, 255, 255));
    MoveToEx(c.dc, 0, 1, nullptr);
    // Paints x 0 to 9. The end point 10 stays blank but becomes the current position.
    LineTo(c.dc, 10, 1);
    EXPECT_EQ(c.Row(1), "##########..");
    EXPECT_EQ(c.Argb(0, 1), 0x00FFFFFFu); // GDI leaves the alpha byte 0
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 10);
    // A zero-length line draws nothing; a one-pixel step draws its start.
    MoveToEx(c.dc, 3, 0, nullptr);
    LineTo(c.dc, 3, 0);
    EXPECT_EQ(c.Row(0), "............");
    // Starts from (3, 0), where the zero-length line left the position, and leaves out (3, 1).
    LineTo(c.dc, 3, 1);
    EXPECT_EQ(c.Row(0), "...#........");
}

TEST(GdiLines, DiagonalsAndReverseDirections)
{
    Canvas c(5, 5);
    PenScope pen(c.dc, PS_SOLID, RGB(1, 1, 1));
    MoveToEx(c.dc, 4, 4, nullptr);
    // Which end is left out depends on the direction: drawn from (4, 4), the line skips (0, 0).
    LineTo(c.dc, 0, 0);
    EXPECT_EQ(c.Row(0), ".....");
    EXPECT_EQ(c.Row(1), ".#...");
    EXPECT_EQ(c.Row(4), "....#");
}

TEST(GdiLines, PolylineJoinsPointsAndLeavesOutOnlyTheLast)
{
    Canvas c(4, 4);
    PenScope pen(c.dc, PS_SOLID, RGB(1, 1, 1));
    const POINT pts[] = {{0, 0}, {3, 0}, {3, 3}};
    // The first segment leaves out the corner (3, 0), but the second one starts there, so row 0 is
    // full. Only (3, 3) stays blank.
    EXPECT_TRUE(Polyline(c.dc, pts, 3));
    EXPECT_EQ(c.Row(0), "####");
    EXPECT_EQ(c.Row(2), "...#");
    EXPECT_EQ(c.Row(3), "....");
    // A single point makes no segment, so the call fails.
    EXPECT_FALSE(Polyline(c.dc, pts, 1));
}

TEST(GdiLines, PenStylesDrawTheirDashPatterns)
{
    struct Case
    {
        int style;
        const char* row;
    };
    // In pixels drawn and skipped, the patterns are 18-6 for dash, 3-3 for dot, 9-6-3-6 for
    // dash-dot and 9-3-3-3-3-3 for dash-dot-dot. They repeat along the line.
    const Case cases[] = {
        {PS_SOLID, "########################################"},
        {PS_DASH, "##################......##################"},
        {PS_DOT, "###...###...###...###...###...###...###."},
        {PS_DASHDOT, "#########......###......#########......#"},
        {PS_DASHDOTDOT, "#########...###...###...#########...###."},
        {PS_NULL, "........................................"},
    };
    for (const Case& k : cases) {
        Canvas c(40, 1);
        // The default mode is OPAQUE with a white background, which would paint the gaps and turn
        // every dot in the row into #.
        SetBkMode(c.dc, TRANSPARENT);
        PenScope pen(c.dc, k.style, RGB(255, 0, 0));
        MoveToEx(c.dc, 0, 0, nullptr);
        LineTo(c.dc, 40, 0);
        // The dash row is written out to 42 characters, so it is cut to the canvas width.
        EXPECT_EQ(c.Row(0), std::string(k.row).substr(0, 40)) << k.style;
    }
}

TEST(GdiLines, OpaqueBackgroundFillsTheDashGaps)
{
    Canvas c(6, 1);
    // A COLORREF keeps red in its low byte and a bitmap pixel keeps blue there, so this colour
    // reads back as 0x00000009.
    SetBkColor(c.dc, RGB(0, 0, 9));
    PenScope pen(c.dc, PS_DOT, RGB(255, 0, 0));
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 6, 0);
    EXPECT_EQ(c.Argb(0, 0), 0x00FF0000u);
    // Pixel 3 is the first gap of the 3-3 dot pattern.
    EXPECT_EQ(c.Argb(3, 0), 0x00000009u);
}

TEST(GdiLines, HugeCoordinatesAreCutToTheBitmap)
{
    Canvas c(4, 4);
    PenScope pen(c.dc, PS_SOLID, RGB(1, 1, 1));
    // The line is 4,000,000,000 pixels long, more than a signed 32-bit int can hold.
    MoveToEx(c.dc, -2000000000, 1, nullptr);
    LineTo(c.dc, 2000000000, 1);
    EXPECT_EQ(c.Row(1), "####");
    EXPECT_EQ(c.Row(0), "....");
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas c(6, 5);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(c.dc, blue);
    PenScope pen(c.dc, PS_SOLID, RGB(255, 0, 0));
    // Right and bottom are exclusive, so the outline runs along pixels 1 and 4 and the brush fills
    // 2 and 3.
    Rectangle(c.dc, 1, 1, 5, 5);
    EXPECT_EQ(c.Row(0), "......");
    EXPECT_EQ(c.Row(1), ".####.");
    EXPECT_EQ(c.Row(4), ".####.");
    EXPECT_EQ(c.Argb(1, 2), 0x00FF0000u);
    EXPECT_EQ(c.Argb(2, 2), 0x000000FFu);
    EXPECT_EQ(c.Argb(4, 3), 0x00FF0000u);
    // With NULL_BRUSH only the outline is drawn, and (1, 1) keeps the zero it was just cleared to.
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    c.Fill(0);
    Rectangle(c.dc, 0, 0, 4, 4);
    EXPECT_EQ(c.Argb(1, 1), 0u);
    EXPECT_EQ(c.Row(3), "####..");
    // Takes the blue brush's place in the context before that brush is deleted.
    SelectObject(c.dc, oldBrush);
    DeleteObject(blue);
}

TEST(GdiShapes, FillRectFillsLeftTopInclusiveRightBottomExclusive)
{
    Canvas c(5, 3);
    HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
    // Covers x 1 to 3 on row 1 only.
    RECT r{1, 1, 4, 2};
    EXPECT_EQ(FillRect(c.dc, &r, b), 1);
    EXPECT_EQ(c.Row(1), ".###.");
    EXPECT_EQ(c.Row(2), ".....");
    EXPECT_EQ(c.Argb(1, 1), 0x000A141Eu);
    // Left lies beyond right while row 0 is a valid height, so the reversed width alone keeps this
    // from painting.
    RECT inverted{4, 0, 1, 1};
    FillRect(c.dc, &inverted, b);
    EXPECT_EQ(c.Row(0), ".....");
    EXPECT_EQ(FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    // (HBRUSH)(COLOR_WINDOW + 1) fills with the window colour.
    RECT all{0, 0, 5, 3};
    // One is added to the colour index so that index 0 does not look like a null handle.
    FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(5 + 1)));
    EXPECT_EQ(c.Argb(0, 0), 0x00FFFFFFu);
    DeleteObject(b);
}

TEST(GdiShapes, ViewportOriginShiftsDrawing)
{
    Canvas c(4, 2);
    SetViewportOrgEx(c.dc, 2, 1, nullptr);
    // Logical (0, 0) lands on device (2, 1). GetPixel goes through the same origin and so finds it
    // at (0, 0) again.
    SetPixel(c.dc, 0, 0, RGB(255, 255, 255));
    EXPECT_EQ(c.Row(1), "..#.");
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, BitBltCopies32BitPixelsWithTheirAlpha)
{
    Canvas src(2, 2), dst(4, 4);
    src.SetArgb(0, 0, 0x80402010);
    src.SetArgb(1, 1, 0xFF00FF00);
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Argb(1, 1), 0x80402010u);
    EXPECT_EQ(dst.Argb(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dst.Argb(0, 0), 0u);
}

TEST(GdiBlit, ConversionsBetweenDepths)
{
    Canvas src24(2, 1, 24), dst32(2, 1, 32), mask(2, 1, 1);
    SetPixel(src24.dc, 0, 0, RGB(200, 180, 160));
    SetPixel(src24.dc, 1, 0, RGB(40, 40, 40));
    BitBlt(dst32.dc, 0, 0, 2, 1, src24.dc, 0, 0, SRCCOPY);
    // 200, 180 and 160 are 0xC8, 0xB4 and 0xA0.
    EXPECT_EQ(dst32.Argb(0, 0), 0x00C8B4A0u); // opaque sources arrive with alpha 0
    // Colour to a 1-bit DIB: each pixel becomes the nearer palette colour.
    BitBlt(mask.dc, 0, 0, 2, 1, src24.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mask.dc, 1, 0), RGB(0, 0, 0));
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap)
{
    Canvas c(4, 1);
    for (int x = 0; x < 4; ++x)
        c.SetArgb(x, 0, static_cast<DWORD>(x + 1));
    // Source and destination overlap by two pixels. Copying left to right in place would read
    // pixels already overwritten and spread the 1 along the row; the right result is 1, 1, 2, 3.
    BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.Argb(1, 0), 1u);
    EXPECT_EQ(c.Argb(2, 0), 2u);
    EXPECT_EQ(c.Argb(3, 0), 3u);
}

TEST(GdiBlit, RasterOperationsWithoutSource)
{
    Canvas c(3, 1);
    c.Fill(0x00FF00FF);
    // BLACKNESS does not use a source, so a null source context is accepted. SRCCOPY below needs
    // one and fails.
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_TRUE(PatBlt(c.dc, 1, 0, 1, 1, WHITENESS));
    EXPECT_TRUE(PatBlt(c.dc, 2, 0, 1, 1, DSTINVERT));
    EXPECT_EQ(c.Argb(0, 0), 0u);
    EXPECT_EQ(c.Argb(1, 0), 0x00FFFFFFu);
    // Inverting 0x00FF00FF flips the colour bytes only: the alpha byte stays 0 instead of becoming
    // 0xFF.
    EXPECT_EQ(c.Argb(2, 0), 0x0000FF00u);
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(GdiStretch, ColorOnColorPicksPixelsHalftoneAverages)
{
    Canvas src(2, 1), dst(1, 1);
    src.SetArgb(0, 0, 0xFF000000);
    src.SetArgb(1, 0, 0xFFFFFFFF);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    // The one destination pixel takes the source pixel under its centre: 0.5 * 2 = 1, the white
    // one.
    EXPECT_EQ(dst.Argb(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetStretchBltMode(dst.dc, HALFTONE), COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    // The colour average of 0 and 255 is 127.5, rounded up to 0x80, while both alphas are 255 and
    // stay so.
    EXPECT_EQ(dst.Argb(0, 0), 0xFF808080u);
}

TEST(GdiStretch, EnlargingRepeatsPixelsAndNegativeExtentsMirror)
{
    Canvas src(2, 1), dst(4, 1);
    src.SetArgb(0, 0, 1);
    src.SetArgb(1, 0, 2);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Argb(0, 0), 1u);
    EXPECT_EQ(dst.Argb(1, 0), 1u);
    EXPECT_EQ(dst.Argb(2, 0), 2u);
    EXPECT_EQ(dst.Argb(3, 0), 2u);
    // A negative width runs leftwards from x = 3 and still fills pixels 0 to 3, so the first
    // source pixel ends up at the right.
    StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Argb(0, 0), 2u);
    EXPECT_EQ(dst.Argb(3, 0), 1u);
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 0, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
}

TEST(GdiStretch, OnePixelBlackSourceClearsA32BitAreaToTransparent)
{
    Canvas black(1, 1, 24), dst(3, 2);
    dst.Fill(0xFF123456);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    // A 24-bit source has no alpha and arrives with alpha 0, so black becomes 0x00000000. This
    // clears the area to transparent, not to opaque black.
    StretchBlt(dst.dc, 0, 0, 2, 2, black.dc, 0, 0, 1, 1, SRCCOPY);
    EXPECT_EQ(dst.Argb(0, 0), 0u);
    EXPECT_EQ(dst.Argb(1, 1), 0u);
    EXPECT_EQ(dst.Argb(2, 0), 0xFF123456u);
}

TEST(GdiAlpha, PremultipliedSourceOverDestination)
{
    struct Case
    {
        DWORD src, dst;
        BYTE constant;
        DWORD expected;
    };
    // Each channel becomes source + destination * (255 - alpha) / 255. In the first row red is 128
    // + 127 = 255 and green is 0 + 127 = 0x7F. A constant alpha scales the whole source first: in
    // the last row 128 turns blue and alpha from 255 into 128, and green keeps 127.
    const Case cases[] = {
        {0x80800000, 0xFFFFFFFF, 255, 0xFFFF7F7F}, // half red over opaque white
        {0x80800000, 0x00000000, 255, 0x80800000}, // over transparent: the source unchanged
        {0xFF0000FF, 0xFF00FF00, 255, 0xFF0000FF}, // opaque replaces
        {0x00000000, 0xFF336699, 255, 0xFF336699}, // transparent keeps
        {0xFF0000FF, 0xFF00FF00, 128, 0xFF007F80}, // constant alpha on top of per-pixel alpha
    };
    for (const Case& k : cases) {
        Canvas src(1, 1), dst(1, 1);
        src.SetArgb(0, 0, k.src);
        dst.SetArgb(0, 0, k.dst);
        EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1,
                               BLENDFUNCTION{AC_SRC_OVER, 0, k.constant, AC_SRC_ALPHA}));
        EXPECT_EQ(dst.Argb(0, 0), k.expected) << std::hex << k.src << " over " << k.dst;
    }
}

// A copy or blend from another bitmap reads its source in place; one within a single bitmap reads a copy
// first. Both give every pixel the same value: over rows of clear, opaque and partly covered source pixels,
// through a clip of two bands and at a source offset.
TEST(GdiAlpha, ACopyOrBlendFromAnotherBitmapGivesWhatTheSameCallWithinOneBitmapGives)
{
    // Pixels come in runs of three: clear, opaque, then two runs with alphas between 40 and 190.
    // Channels are scaled to stay at or below alpha. At (6, 0) the run is 2, so alpha is 40 + 50 *
    // 2 = 140 and red is 140 * 6 / 16 = 52.
    auto pattern = [](Canvas& c, int x0, int x, int y) {
        const int run = (x / 3 + y) % 4;
        const DWORD a = run == 0 ? 0 : run == 1 ? 255 : static_cast<DWORD>(40 + 50 * ((x + y) % 4));
        c.SetArgb(x0 + x, y, a == 0 ? 0 : (a << 24) | ((a * x / 16) << 16) | ((a * y / 9) << 8) | (a / 3));
    };
    const struct
    {
        const char* name;
        BOOL (*draw)(HDC dst, HDC src);
    } calls[] = {
        {"AlphaBlend",
         [](HDC d, HDC s) {
             return AlphaBlend(d, 17, 0, 14, 9, s, 1, 0, 14, 9, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
         }},
        {"BitBlt", [](HDC d, HDC s) { return BitBlt(d, 17, 0, 14, 9, s, 1, 0, SRCCOPY); }},
    };
    for (const auto& call : calls) {
        // In the 32-pixel bitmap the left half serves as source and the right half as destination.
        // The other pair holds the same pixels in two bitmaps, so one call with the same
        // coordinates fits both.
        Canvas within(32, 9), target(32, 9), source(16, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 16; ++x) {
                pattern(within, 0, x, y);
                pattern(source, 0, x, y);
                // Alpha is 0, 0x40, 0x80 or 0xC0. The lower term is at most 15 * 9 + 8 * 300 =
                // 2535, so it never reaches the alpha byte.
                const DWORD below = 0x40000000u * static_cast<DWORD>((x + y) % 4) | static_cast<DWORD>(x * 9 + y * 300);
                within.SetArgb(16 + x, y, below);
                target.SetArgb(16 + x, y, below);
            }
        for (Canvas* c : {&within, &target}) {
            // Both rectangles include row 4, where the clip runs from 17 to 31. Above it ends at
            // 27, and below it starts at 20.
            HRGN clip = CreateRectRgn(17, 0, 27, 5), second = CreateRectRgn(20, 4, 31, 9);
            CombineRgn(clip, clip, second, RGN_OR);
            SelectClipRgn(c->dc, clip);
            DeleteObject(clip);
            DeleteObject(second);
        }
        ASSERT_TRUE(call.draw(within.dc, within.dc)) << call.name;
        ASSERT_TRUE(call.draw(target.dc, source.dc)) << call.name;
        for (int y = 0; y < 9; ++y)
            for (int x = 16; x < 32; ++x)
                ASSERT_EQ(target.Argb(x, y), within.Argb(x, y)) << call.name << " at " << x << "," << y;
    }
}

TEST(GdiAlpha, ConstantAlphaWithoutPerPixelAlpha)
{
    Canvas src(1, 1, 24), dst(1, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 255, 255));
    dst.SetArgb(0, 0, 0xFF000000);
    // Without AC_SRC_ALPHA the constant alone weighs the source: 255 * 51 / 255 = 51, or 0x33, and
    // the black destination adds nothing.
    AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 51, 0});
    EXPECT_EQ(dst.Argb(0, 0), 0xFF333333u);
}

TEST(GdiAlpha, RejectsBadArgumentsAndHonoursTheClip)
{
    Canvas src(2, 2), dst(2, 2), src24(2, 2, 24);
    src.Fill(0xFFFFFFFF);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Starting at (1, 1), a 2 by 2 source area would reach 3 in a bitmap of size 2.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 1, 1, 2, 2, blend)); // beyond the source
    // Negative extents, which mirror in StretchBlt, are refused here.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, -1, 2, src.dc, 0, 0, 2, 2, blend));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, AC_SRC_ALPHA}));
    // Per-pixel alpha needs a 32-bit source.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src24.dc, 0, 0, 2, 2, blend));
    IntersectClipRect(dst.dc, 0, 0, 1, 2);
    // Clipping is not an error: the call succeeds and column 1 keeps its zero.
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, blend));
    EXPECT_EQ(dst.Argb(0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Argb(1, 1), 0u);
}

TEST(GdiAlpha, StretchedBlendUsesTheHalftoneAverage)
{
    Canvas src(2, 2), dst(1, 1);
    src.SetArgb(0, 0, 0xFFFFFFFF); // one opaque white pixel out of four
    SetStretchBltMode(dst.dc, HALFTONE);
    AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    // 255 / 4 is 63.75, rounded to 0x40 in all four channels, and over a clear destination the
    // source stays as it is.
    EXPECT_EQ(dst.Argb(0, 0), 0x40404040u);
}

// Every source alpha over many destinations, in rows long enough to be blended four pixels at a time and
// with a tail: each channel is s + (d·(255 − a) + 127) / 255, at most 255.
TEST(GdiAlpha, PerPixelBlendGivesTheFormulaForEveryAlpha)
{
    // 67 is 16 groups of four plus three, so every row ends in a tail.
    constexpr int kWidth = 67;
    Canvas src(kWidth, 256), dst(kWidth, 256);
    auto channel = [](int x, int y, int k) { return static_cast<DWORD>((x * 37 + y * 11 + k * 71) % 256); };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The row number is the alpha, so 256 rows cover all values.
            const DWORD a = static_cast<DWORD>(y);
            DWORD s = a << 24, d = 0;
            for (int k = 0; k < 3; ++k)
                s |= (channel(x, y, k) * a / 255) << (8 * k);
            for (int k = 0; k < 4; ++k)
                d |= channel(x + 5, y + 3, k) << (8 * k);
            src.SetArgb(x, y, s);
            dst.SetArgb(x, y, d);
        }
    Canvas before(kWidth, 256);
    // The blend overwrites dst, so its old pixels are kept for the formula.
    BitBlt(before.dc, 0, 0, kWidth, 256, dst.dc, 0, 0, SRCCOPY);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, kWidth, 256, src.dc, 0, 0, kWidth, 256,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const DWORD s = src.Argb(x, y), d = before.Argb(x, y), keep = 255 - (s >> 24);
            DWORD expected = 0;
            for (int k = 0; k < 4; ++k) {
                // Adding 127 rounds the division to the nearest value: a destination of 1 with
                // keep 128 gives 255 / 255 = 1, and with keep 127 gives 254 / 255 = 0.
                const DWORD v = ((s >> (8 * k)) & 0xFF) + (((d >> (8 * k)) & 0xFF) * keep + 127) / 255;
                expected |= std::min<DWORD>(v, 255) << (8 * k);
            }
            ASSERT_EQ(dst.Argb(x, y), expected) << "at " << x << ", " << y;
        }
}
