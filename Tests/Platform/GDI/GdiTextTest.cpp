/*
 * Checks text measuring and drawing by selecting fonts into the memory DC of a Canvas and reading
 * back metrics, extents or pixels. FontScope holds each font selected for the length of a block,
 * Extent supplies the measured size, and Ink finds the box that was really painted, so many tests
 * compare what was drawn with what was measured. Exact numbers rely on the fonts in use: Arial is
 * expected to resolve to DejaVu Sans.
 */
#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using GdiTest::Canvas;

namespace {

// A negative height asks for that character height, a positive one for the height of the whole
// cell. The escapement is in tenths of a degree and is used for the orientation too.
HFONT MakeFont(LONG height, LONG weight = FW_NORMAL, LONG escapement = 0, BYTE quality = ANTIALIASED_QUALITY,
               const char* face = "Arial")
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfQuality = quality;
    // Copies at most 31 bytes; the zeroed structure supplies the terminator when the name is
    // longer.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Takes ownership of the font. The old font has to be selected again before the delete, because a
// font should not be deleted while a DC holds it. Declare it after the Canvas, so that it is
// destroyed while the DC still exists.
struct FontScope
{
    FontScope(HDC dc, HFONT f) : dc(dc), font(f), old(SelectObject(dc, f)) {}
    ~FontScope()
    {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    HDC dc;
    HFONT font;
    HGDIOBJ old;
};

SIZE Extent(HDC dc, const char* s)
{
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, s, static_cast<int>(std::strlen(s)), &size));
    return size;
}

// Bounding box of pixels that differ from the background.
RECT Ink(const Canvas& c, DWORD background)
{
    // Starts inside out, so the first differing pixel sets all four sides. Without one, right and
    // bottom stay at -1. Right and bottom are exclusive, hence the + 1 below.
    RECT r{c.width, c.height, -1, -1};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.Argb(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

} // namespace

TEST(GdiText, MetricsOfTheFixedFontAreDeterministic)
{
    Canvas c(4, 4);
    FontScope f(c.dc, MakeFont(-11));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmHeight, 13);
    // The cell height of 13 less the requested character height of 11.
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(Extent(c.dc, "A").cx, 8);
    EXPECT_EQ(Extent(c.dc, "Hello, World").cx, 67);
    EXPECT_EQ(Extent(c.dc, "Hello, World").cy, 13);
    char face[64] = {};
    // The result counts the terminator: 11 characters and one zero byte.
    EXPECT_EQ(GetTextFaceA(c.dc, sizeof(face), face), 12);
    EXPECT_STREQ(face, "DejaVu Sans");
}

TEST(GdiText, PositiveHeightIsTheCellHeight)
{
    Canvas c(4, 4);
    FontScope f(c.dc, MakeFont(20));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_GT(tm.tmInternalLeading, 0);
}

TEST(GdiText, ExtentsAddUpAndFollowWeightAndWidth)
{
    Canvas c(4, 4);
    FontScope f(c.dc, MakeFont(-16));
    EXPECT_EQ(Extent(c.dc, "ab").cx, Extent(c.dc, "a").cx + Extent(c.dc, "b").cx);
    SIZE empty{};
    // Empty text has no width but still the height of a line.
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc, "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, Extent(c.dc, "a").cy);
    const LONG regular = Extent(c.dc, "Bold").cx;
    {
        // The inner scope puts the regular font back when the block ends.
        FontScope bold(c.dc, MakeFont(-16, FW_BOLD));
        EXPECT_GT(Extent(c.dc, "Bold").cx, regular);
    }
    LOGFONTA narrow{};
    narrow.lfHeight = -16;
    // A width other than zero sets the average character width, so the same text gets narrower at
    // the same height.
    narrow.lfWidth = 4;
    // Destroyed before f, so it reselects the font of f, and f then restores the original one.
    FontScope n(c.dc, CreateFontIndirectA(&narrow));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 4);
    EXPECT_LT(Extent(c.dc, "Bold").cx, regular);
}

TEST(GdiText, AFaceNameFillingAllBytesIsCut)
{
    LOGFONTA lf{};
    lf.lfHeight = -12;
    // Leaves no terminator in the 32 bytes; the stored name has to be cut to 31 characters to make
    // room for one.
    std::memset(lf.lfFaceName, 'x', LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    LOGFONTA back{};
    GetObjectA(font, sizeof(back), &back);
    EXPECT_EQ(std::strlen(back.lfFaceName), 31u);
    DeleteObject(font);
}

TEST(GdiText, TextOutClearsTheAlphaOfTouchedPixelsOnly)
{
    Canvas c(40, 20);
    c.Fill(0xFFFFFFFF);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(0, 0, 0));
    FontScope f(c.dc, MakeFont(-14));
    EXPECT_TRUE(TextOutA(c.dc, 2, 2, "Hi", 2));
    int touched = 0, cleared = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const DWORD p = c.Argb(x, y);
            // The canvas starts as opaque white, so a pixel whose alpha alone was cleared counts
            // as touched too.
            if (p != 0xFFFFFFFF) {
                ++touched;
                cleared += (p >> 24) == 0;
            }
        }
    EXPECT_GT(touched, 10);
    EXPECT_EQ(cleared, touched);
    const RECT ink = Ink(c, 0xFFFFFFFF);
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 2 + Extent(c.dc, "Hi").cx + 1);
    EXPECT_LE(ink.bottom, 2 + Extent(c.dc, "Hi").cy);
}

TEST(GdiText, OpaqueBackgroundFillsTheTextCell)
{
    Canvas c(40, 20);
    // No background mode is set, so the DC default, opaque, fills the cell. Black glyph pixels
    // equal the untouched 0, but the blue around them still marks the edges of the cell for Ink.
    SetBkColor(c.dc, RGB(0, 0, 255));
    FontScope f(c.dc, MakeFont(-12));
    TextOutA(c.dc, 3, 4, "ab", 2);
    const SIZE s = Extent(c.dc, "ab");
    const RECT ink = Ink(c, 0);
    EXPECT_EQ(ink.left, 3);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 3 + s.cx);
    EXPECT_EQ(ink.bottom, 4 + s.cy);
}

TEST(GdiText, NonAntialiasedTextHasOnlyTwoColours)
{
    Canvas c(40, 20);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    FontScope f(c.dc, MakeFont(-14, FW_NORMAL, 0, NONANTIALIASED_QUALITY));
    TextOutA(c.dc, 1, 1, "Wg", 2);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const DWORD p = c.Argb(x, y);
            // White is stored with zero alpha; any grey in between would mean a smoothed edge.
            EXPECT_TRUE(p == 0 || p == 0x00FFFFFF) << x << "," << y;
        }
}

TEST(GdiText, EscapementRotatesTheText)
{
    Canvas c(60, 60);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    FontScope f(c.dc, MakeFont(-14, FW_NORMAL, 900));
    TextOutA(c.dc, 10, 55, "WWWW", 4); // 90 degrees: runs upwards from the reference point
    const RECT ink = Ink(c, 0);
    // Four wide letters in a row are wider than tall, so a box taller than wide shows that the
    // line was turned.
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    EXPECT_LE(ink.bottom, 56);
    EXPECT_GE(ink.left, 10);
}

TEST(GdiText, TextAlignmentMovesTheReferencePoint)
{
    Canvas c(80, 20);
    // Nearly black, but not 0, so the filled cell can be told from the untouched canvas.
    SetBkColor(c.dc, RGB(9, 9, 9));
    FontScope f(c.dc, MakeFont(-12));
    const SIZE s = Extent(c.dc, "abc");
    // The point (70, 18) is now the lower right corner of the cell, and the text extends left and
    // up from it.
    SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
    TextOutA(c.dc, 70, 18, "abc", 3);
    const RECT ink = Ink(c, 0);
    EXPECT_EQ(ink.right, 70);
    EXPECT_EQ(ink.left, 70 - s.cx);
    EXPECT_EQ(ink.bottom, 18);
}

TEST(GdiText, DrawTextCalcRectMeasuresLines)
{
    Canvas c(4, 4);
    FontScope f(c.dc, MakeFont(-12));
    const LONG h = Extent(c.dc, "x").cy;
    struct Case
    {
        const char* text;
        UINT format;
        LONG width; // rectangle width before measuring
        LONG expectRight;
        LONG expectBottom;
    };
    const LONG word = Extent(c.dc, "word").cx;
    const LONG twoWords = Extent(c.dc, "word word").cx;
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    const LONG tabbed = 8 * tm.tmAveCharWidth + Extent(c.dc, "b").cx; // "a\tb": b starts at the first tab stop
    // Measuring sets the right edge to the widest line, so it can shrink the rectangle or grow it:
    // a single word wider than 10 is kept whole and widens it. The space at a word break is not
    // counted, "\r\n" is one break, a lone & has no width and && measures as one &.
    const Case cases[] = {
        {"word word", DT_SINGLELINE, 5, twoWords, h},
        {"word word", DT_WORDBREAK, word + 2, word, 2 * h},
        {"word word", DT_WORDBREAK, 1000, twoWords, h},
        {"one\ntwo\r\nthree", 0, 1000, Extent(c.dc, "three").cx, 3 * h},
        {"&File", 0, 1000, Extent(c.dc, "File").cx, h},
        {"&File", DT_NOPREFIX, 1000, Extent(c.dc, "&File").cx, h},
        {"a&&b", 0, 1000, Extent(c.dc, "a&b").cx, h},
        {"a\tb", DT_EXPANDTABS, 1000, tabbed, h},
        {"averyveryverylongword x", DT_WORDBREAK, 10, Extent(c.dc, "averyveryverylongword").cx, 2 * h},
    };
    for (const Case& k : cases) {
        // An origin away from zero shows that only right and bottom move, and the zero height
        // means the bottom can only come from measuring.
        RECT r{10, 20, 10 + k.width, 20};
        const int height = DrawTextA(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(height, k.expectBottom) << k.text;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right, 10 + k.expectRight) << k.text;
        EXPECT_EQ(r.bottom, 20 + k.expectBottom) << k.text;
    }
    RECT empty{0, 0, 50, 50};
    // Empty text has no lines here, unlike GetTextExtentPoint32A, which still reports a line
    // height.
    EXPECT_EQ(DrawTextA(c.dc, "", -1, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty.right, 0);
}

TEST(GdiText, DrawTextAlignsAndClipsToTheRectangle)
{
    Canvas c(100, 40);
    SetBkColor(c.dc, RGB(9, 9, 9));
    FontScope f(c.dc, MakeFont(-12));
    const SIZE s = Extent(c.dc, "abc");
    struct Case
    {
        UINT format;
        LONG left, top;
    };
    const RECT box{10, 5, 90, 35};
    const Case cases[] = {
        {DT_SINGLELINE, 10, 5},
        {DT_SINGLELINE | DT_RIGHT, 90 - s.cx, 5},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (80 - s.cx) / 2, 5 + (30 - s.cy) / 2},
        {DT_SINGLELINE | DT_BOTTOM, 10, 35 - s.cy},
    };
    for (const Case& k : cases) {
        // Clears the previous case, whose cell would otherwise widen the ink box.
        c.Fill(0);
        RECT r = box;
        const int result = DrawTextA(c.dc, "abc", 3, &r, k.format);
        const RECT ink = Ink(c, 0);
        EXPECT_EQ(ink.left, k.left) << k.format;
        EXPECT_EQ(ink.top, k.top) << k.format;
        EXPECT_EQ(ink.right - ink.left, s.cx);
        if (k.format & (DT_VCENTER | DT_BOTTOM)) {
            // For centred and bottom-aligned text the result runs from the top of the rectangle to
            // the bottom of the text. With DT_BOTTOM that is the full 30, whatever the text
            // height.
            EXPECT_EQ(result, k.top - 5 + s.cy);
        }
    }
    c.Fill(0);
    RECT tight{0, 0, 5, 5};
    DrawTextA(c.dc, "abc", 3, &tight, DT_SINGLELINE);
    const RECT clipped = Ink(c, 0);
    EXPECT_EQ(clipped.right, 5);
    EXPECT_EQ(clipped.bottom, 5);
    c.Fill(0);
    // The same 5 by 5 rectangle without clipping, so the text reaches its full width.
    DrawTextA(c.dc, "abc", 3, &tight, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(Ink(c, 0).right, s.cx);
}

TEST(GdiText, DialogBaseUnitsComeFromTheSystemFont)
{
    const LONG units = GetDialogBaseUnits();
    // The low word is the horizontal unit and the high word the vertical one.
    EXPECT_EQ(LOWORD(units), 7);
    EXPECT_EQ(HIWORD(units), 14);
}

TEST(GdiText, PrivateFontsAreFoundByTheirFamilyName)
{
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    ASSERT_TRUE(std::filesystem::exists(path));
    Canvas c(4, 4);
    FontScope f(c.dc, MakeFont(-12, FW_NORMAL, 0, ANTIALIASED_QUALITY, "DejaVu Math TeX Gyre"));
    char face[64] = {};
    GetTextFaceA(c.dc, sizeof(face), face);
    // The family is not available yet, so the fallback font is reported.
    EXPECT_STREQ(face, "DejaVu Sans");
    EXPECT_EQ(AddFontResourceExA(path, FR_PRIVATE, nullptr), 1);
    // The same font stays selected throughout, so adding or removing the file must take effect
    // without selecting it again.
    GetTextFaceA(c.dc, sizeof(face), face);
    EXPECT_STREQ(face, "DejaVu Math TeX Gyre");
    EXPECT_TRUE(RemoveFontResourceExA(path, FR_PRIVATE, nullptr));
    GetTextFaceA(c.dc, sizeof(face), face);
    EXPECT_STREQ(face, "DejaVu Sans");
    EXPECT_FALSE(RemoveFontResourceExA(path, FR_PRIVATE, nullptr));
    EXPECT_EQ(AddFontResourceExA("/nonexistent.ttf", FR_PRIVATE, nullptr), 0);
    // This source file exists but is no font, so the contents have to be checked and not just the
    // path.
    EXPECT_EQ(AddFontResourceExA(__FILE__, FR_PRIVATE, nullptr), 0);
}

TEST(GdiText, PrefixCharactersAreUnderlined)
{
    // The Canvas is on the heap because it cannot be copied. FontScope keeps the DC handle itself,
    // so it can still restore the old font while the pointer is being returned.
    auto draw = [](const char* text) {
        auto c = std::make_unique<Canvas>(60, 20);
        SetBkMode(c->dc, TRANSPARENT);
        SetTextColor(c->dc, RGB(255, 255, 255));
        FontScope f(c->dc, MakeFont(-12));
        RECT r{0, 0, 60, 20};
        DrawTextA(c->dc, text, -1, &r, DT_SINGLELINE);
        return c;
    };
    const auto plain = draw("File");
    const auto marked = draw("&File");
    // A doubled & is drawn as one literal &, which makes the ink wider than that of the plain
    // text.
    const auto doubled = draw("&&File");
    int extra = 0, extraRight = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (marked->Argb(x, y) != plain->Argb(x, y)) {
                ++extra;
                EXPECT_GT(y, 10) << "underline sits below the baseline";
                // Counts differences beyond the first letter, which would mean that the underline
                // runs on under "ile".
                if (x >= 8)
                    ++extraRight;
            }
    EXPECT_GT(extra, 3);
    EXPECT_EQ(extraRight, 0) << "only the F is underlined";
    EXPECT_NE(Ink(*doubled, 0).right, Ink(*plain, 0).right);
}
