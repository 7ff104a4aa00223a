/*
 * Draws through surfaces made for small in-memory bitmaps and then reads the raw pixels back to
 * check lines, points, fills, blits, stretches and text. SurfaceOn turns a bitmap into an owned
 * surface, and Pixel32 or a pixel accessor reads what the drawing left behind. The bitmap has to
 * outlive its surface, so the tests declare it first. Expected pixels are full 32-bit words with
 * alpha in the top byte, or colour bits alone where GDI does the drawing and alpha is not its
 * concern. A fresh bitmap is expected to read as zero, which is how untouched pixels are
 * recognised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Font.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using GraphicsTest::Pixel32;
using Pellit::Core::C2DFloatPoint;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;

namespace {
// Passes ownership of the raw pointer from the factory to the caller. The result may be null for a
// bitmap that cannot be drawn on, so tests that vary the depth check it first.
std::unique_ptr<IDrawSurface> SurfaceOn(IBitmap& bitmap)
{
    return std::unique_ptr<IDrawSurface>(bitmap.CreateDrawSurface(nullptr));
}
} // namespace

// Unlike GDI's LineTo, which leaves out the last pixel, DrawLine is expected to set both ends: 0
// to 10 lights eleven pixels, and pixel 11 stays zero.
TEST(DIBSurfaceTest, LinesIncludeBothEndPointsAndAreClipped)
{
    CDIBBitmap bitmap(C2DSize(16, 8), 32);
    auto surface = SurfaceOn(bitmap);
    surface->SetColor(CColor(255, 0, 0));
    surface->DrawLine(C2DPoint(0, 0), C2DPoint(10, 0));
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(Pixel32(bitmap, x, 0), 0xFFFF0000u) << x;
    EXPECT_EQ(Pixel32(bitmap, 11, 0), 0u);

    // Equal end points still plot one pixel. The four direct neighbours are ORed together, so a
    // single comparison fails if any of them was touched.
    surface->DrawLine(C2DPoint(3, 3), C2DPoint(3, 3));
    EXPECT_EQ(Pixel32(bitmap, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel32(bitmap, 2, 3) | Pixel32(bitmap, 4, 3) | Pixel32(bitmap, 3, 2) | Pixel32(bitmap, 3, 4), 0u);

    // The line starts five pixels left of the bitmap. Clipping must drop x = -5 to -1 without
    // shifting the rest, so x = 0 to 5 are lit and 6 is not.
    surface->DrawLine(C2DPoint(-5, 2), C2DPoint(5, 2));
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(Pixel32(bitmap, x, 2), 0xFFFF0000u) << x;
    EXPECT_EQ(Pixel32(bitmap, 6, 2), 0u);

    // Far-off end points must neither overflow nor write outside the bitmap.
    surface->DrawLine(C2DPoint(INT32_MIN, INT32_MIN), C2DPoint(INT32_MAX, INT32_MAX));
    // Nearly flat across the full integer range: the x distance is 2^32 - 1, which does not fit in
    // 32 signed bits.
    surface->DrawLine(C2DPoint(INT32_MIN, 5), C2DPoint(INT32_MAX, 6));
}

// Checks the bytes that one colour becomes at each pixel size, for a point and for a line, because
// both have to pack it the same way.
TEST(DIBSurfaceTest, PackedColourPerDepth)
{
    struct Case
    {
        uint32_t bits;
        CColor colour;
        uint32_t packed;
    };
    // At 16 bits the layout is 5-5-5: 255, 128, 8 become 31, 16, 1, and 31 << 10 | 16 << 5 | 1 =
    // 0x7E01. At 8 bits the colour collapses to one byte, 50 here. 24 bits keep the three channels
    // as they are, and 32 bits add an alpha of 255.
    for (const Case c : {Case{16, CColor(255, 128, 8), 0x7E01u}, Case{8, CColor(100, 50, 0), 50u},
                         Case{24, CColor(1, 2, 3), 0x010203u}, Case{32, CColor(1, 2, 3), 0xFF010203u}}) {
        SCOPED_TRACE(c.bits);
        CDIBBitmap bitmap(C2DSize(4, 4), c.bits);
        auto surface = SurfaceOn(bitmap);
        ASSERT_NE(surface, nullptr);
        surface->SetColor(c.colour);
        surface->DrawPoint(C2DPoint(1, 0));
        surface->DrawLine(C2DPoint(0, 2), C2DPoint(3, 2));
        const auto* bytes = static_cast<const uint8_t*>(bitmap.GetBits());
        // DIB rows are padded to four bytes. With four pixels per row the sizes 4, 8, 12 and 16
        // are multiples of four already, so no padding term is needed; another bitmap width would
        // need one.
        const int32_t stride = c.bits == 8 ? 4 : c.bits == 16 ? 8 : c.bits == 24 ? 12 : 16;
        auto read = [&](int x, int y) {
            // Rows are stored bottom-up, so y = 0 is the last of the four rows in memory, hence 3
            // - y. The bytes are then joined lowest first, the order in which a DIB stores a
            // pixel.
            const uint8_t* p = bytes + (3 - y) * stride + x * static_cast<int>(c.bits / 8);
            uint32_t v = 0;
            for (uint32_t i = 0; i < c.bits / 8; ++i)
                v |= uint32_t{p[i]} << (8 * i);
            return v;
        };
        EXPECT_EQ(read(1, 0), c.packed);
        EXPECT_EQ(read(3, 2), c.packed);
        // Row 1 lies between the point in row 0 and the line in row 2, so a wrong stride or row
        // order would be likely to show here.
        EXPECT_EQ(read(0, 1), 0u);
    }
}

// Antialiased drawing on an empty 32-bit bitmap has to leave partial alpha behind, or the soft
// edge would turn into an opaque dark one when the bitmap is later blended.
TEST(DIBSurfaceTest, AntialiasedEdgesOverTransparencyCarryTheirWeightAsAlpha)
{
    CDIBBitmap bitmap(C2DSize(8, 8), 32);
    auto surface = SurfaceOn(bitmap);
    surface->SetColor(CColor(255, 255, 255));
    surface->DrawPointAntialiased(C2DFloatPoint(3.5f, 3.5f));
    // A point at 3.5, 3.5 is shared evenly by the pixels 3 and 4 in both directions, a quarter
    // each: 255 / 4 cut to 63. The colour is scaled with a shift by 8 instead, so white gives (255
    // * 63) >> 8 = 62, one less than the alpha.
    EXPECT_EQ(Pixel32(bitmap, 3, 3) >> 24, 63u);
    EXPECT_EQ(Pixel32(bitmap, 3, 3) & 0xFF, static_cast<uint32_t>((255 * 63) >> 8));
    const uint32_t over = Pixel32(bitmap, 4, 4);
    surface->DrawLine(C2DPoint(0, 6), C2DPoint(7, 6));
    EXPECT_EQ(Pixel32(bitmap, 5, 6) >> 24, 255u) << "plain lines are opaque";
    EXPECT_EQ(over >> 24, 63u);
}

TEST(DIBSurfaceTest, PrimitivesFollowOriginClipAndRestoredPenColour)
{
    CDIBBitmap bitmap(C2DSize(16, 16), 32);
    auto surface = SurfaceOn(bitmap);
    surface->SetColor(CColor(0, 255, 0));
    // The save comes after green is set and before red, origin and clip change, so the restore has
    // to bring back all three.
    surface->SaveState();
    surface->SetColor(CColor(255, 0, 0));
    surface->OffsetOrigin(C2DVector(4, 5));
    // The clip rectangle is x, y, width, height in the moved coordinates. With the origin at 4, 5
    // it covers x = 4 to 6 and y = 5 to 7 of the bitmap, so a line of eleven pixels keeps three.
    surface->IntersectClipRectangle(C2DRectangle(0, 0, 3, 3));
    surface->DrawLine(C2DPoint(0, 0), C2DPoint(10, 0));
    EXPECT_EQ(Pixel32(bitmap, 4, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel32(bitmap, 6, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel32(bitmap, 7, 5), 0u) << "clipped";
    surface->RestoreState();
    EXPECT_EQ(surface->GetOrigin(), C2DPoint(0, 0));
    // Pixel 10, 10 lies outside the earlier clip, so it can be lit only if the clip was undone
    // along with the origin and the colour.
    surface->DrawPoint(C2DPoint(10, 10));
    EXPECT_EQ(Pixel32(bitmap, 10, 10), 0xFF00FF00u) << "the restored pen's colour";
}

TEST(DIBSurfaceTest, PenStyleReachesGdiOutlinesOnly)
{
    CDIBBitmap bitmap(C2DSize(32, 8), 32);
    auto surface = SurfaceOn(bitmap);
    surface->SetColor(CColor(255, 0, 0));
    // GDI fills the gaps of a styled pen with the background colour while the background mode is
    // opaque. The mode is therefore set before the outline is drawn, so that the gaps stay dark
    // and can be counted.
    surface->SetTextBackgroundMode(true);
    surface->SetPenStyle(1);
    surface->DrawLine(C2DPoint(0, 0), C2DPoint(31, 0));
    int lit = 0;
    for (int x = 0; x < 32; ++x)
        lit += Pixel32(bitmap, x, 0) != 0;
    // DrawLine ignores the pen style and lights the whole row of 32.
    EXPECT_EQ(lit, 32);
    surface->DrawRectangle(C2DRectangle(0, 2, 32, 5));
    // The mask drops alpha and counts colour alone. The bounds are loose on purpose: some pixels
    // lit and some not proves the dashes without fixing the length of a dash.
    lit = 0;
    for (int x = 0; x < 32; ++x)
        lit += (Pixel32(bitmap, x, 2) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 4);
    EXPECT_LT(lit, 32) << "the outline is dashed";
}

// A 4-bit bitmap gets the general bitmap surface and a 32-bit one the surface with direct pixel
// access, while a device-dependent bitmap gets none.
TEST(DIBSurfaceTest, FactoryPicksTheSurfaceByDepth)
{
    CDIBBitmap nibble(C2DSize(4, 4), 4);
    auto surface = SurfaceOn(nibble);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(dynamic_cast<CBitmapSurface*>(surface.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(surface.get()), nullptr);
    // The surface must draw on the very bitmap it was made from, not on a converted copy.
    EXPECT_EQ(surface->GetBitmap()->GetNativeHandle(), nibble.GetNativeHandle());

    CDIBBitmap deep(C2DSize(4, 4), 32);
    auto deepSurface = SurfaceOn(deep);
    EXPECT_NE(dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(deepSurface.get()), nullptr);

    CBitmap device(CreateBitmap(4, 4, 1, 32, nullptr));
    EXPECT_EQ(device.CreateDrawSurface(nullptr), nullptr);
}

TEST(DrawSurfaceTest, OwnsItsContextUnlessDetached)
{
    // Detach hands the context back and leaves the surface with a null handle, so its destructor
    // must not delete the context. GetObjectType returns 0 for a handle that no longer exists,
    // which tells the two outcomes apart.
    HDC kept = CreateCompatibleDC(nullptr);
    {
        CDrawSurface surface(kept);
        EXPECT_EQ(surface.Detach(), kept);
        EXPECT_EQ(surface.GetNativeHandle(), nullptr);
    }
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_MEMDC));
    {
        CDrawSurface surface(kept);
    }
    EXPECT_EQ(GetObjectType(kept), 0u);

    // Counted before the bitmap and surface exist. At the end of the block the surface goes first,
    // being declared last; GDI does not delete a bitmap that is still selected into a context, so
    // that order matters.
    const DWORD before = GdiGetLiveObjectCount();
    {
        CDIBBitmap bitmap(C2DSize(4, 4), 32);
        auto surface = SurfaceOn(bitmap);
        surface->FillRectangle(C2DRectangle(0, 0, 4, 4));
        EXPECT_EQ(Pixel32(bitmap, 1, 1), 0u) << "no fill colour yet";
        surface->SetFillColor(CColor(9, 8, 7));
        surface->FillRectangle(C2DRectangle(0, 0, 4, 4));
        EXPECT_EQ(Pixel32(bitmap, 1, 1) & 0xFFFFFF, 0x090807u);
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), before) << "brush, pen, context and bitmap all released";
}

TEST(DrawSurfaceTest, BlitsCopyAndBlendWithPerPixelAlpha)
{
    CDIBBitmap source(C2DSize(2, 2), 32);
    GraphicsTest::Fill32(source, 0x80400000u); // red 64 at alpha 128, premultiplied
    std::unique_ptr<ISharedImage> shared(source.CreateSharedImage());

    CDIBBitmap target(C2DSize(4, 4), 32);
    GraphicsTest::Fill32(target, 0xFF0000FFu);
    auto surface = SurfaceOn(target);
    // The plain copy takes the word as it is, alpha 128 included, although the target was opaque.
    surface->DrawBitmap(*shared, C2DPoint(0, 0), C2DPoint(1, 1), C2DSize(1, 1));
    EXPECT_EQ(Pixel32(target, 1, 1), 0x80400000u);
    surface->DrawBitmapAlpha(*shared, C2DPoint(2, 2), 255);
    // Premultiplied blending adds the source to the target scaled by 255 - 128 = 127. Blue becomes
    // 255 * 127 / 255 = 127, red 64 + 0 and alpha 128 + 127 = 255. The tolerance of 1 allows for
    // rounding.
    const uint32_t blended = Pixel32(target, 2, 2);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 64, 1);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 1);
    EXPECT_EQ(blended >> 24, 255u);
}

// When the destination covers the whole target, the half-transparent source must replace the
// white. Blending would have left alpha at 255. A source of one colour keeps the result
// independent of the scaling filter.
TEST(DrawSurfaceTest, StretchOntoWholeDeepTargetReplacesPixelsAlphaIncluded)
{
    CDIBBitmap source(C2DSize(2, 2), 32);
    GraphicsTest::Fill32(source, 0x80402010u);
    CDIBBitmap target(C2DSize(6, 4), 32);
    GraphicsTest::Fill32(target, 0xFFFFFFFFu);
    auto surface = SurfaceOn(target);
    surface->DrawBitmapStretched(source, C2DRectangle(0, 0, 2, 2), C2DRectangle(0, 0, 6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Pixel32(target, x, y), 0x80402010u) << x << "," << y;
}

// On a part of the target, the covered area is first cleared to zero and then blended, which gives
// the source word back. Over the white, red would have come out as 64 + 127 = 191 instead of 64.
TEST(DrawSurfaceTest, StretchOntoPartOfDeepTargetClearsThenBlends)
{
    CDIBBitmap source(C2DSize(2, 2), 32);
    GraphicsTest::Fill32(source, 0x80402010u);
    CDIBBitmap target(C2DSize(6, 4), 32);
    GraphicsTest::Fill32(target, 0xFFFFFFFFu);
    auto surface = SurfaceOn(target);
    surface->DrawBitmapStretched(source, C2DRectangle(0, 0, 2, 2), C2DRectangle(1, 1, 4, 2));
    EXPECT_EQ(Pixel32(target, 2, 1), 0x80402010u) << "not blended over the white that was there";
    // The destination spans x = 1 to 4 and y = 1 to 2, so these two corners lie outside it and
    // must survive the clearing as well.
    EXPECT_EQ(Pixel32(target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel32(target, 5, 3), 0xFFFFFFFFu);

    // First an empty source, then an empty destination. Neither may reach the clearing step, or
    // the white corner would be lost.
    surface->DrawBitmapStretched(source, C2DRectangle(0, 0, 0, 2), C2DRectangle(0, 0, 6, 4));
    surface->DrawBitmapStretched(source, C2DRectangle(0, 0, 2, 2), C2DRectangle(0, 0, 6, 0));
    EXPECT_EQ(Pixel32(target, 0, 0), 0xFFFFFFFFu) << "empty rectangles draw nothing";
}

TEST(DrawSurfaceTest, StretchOntoShallowTargetUsesPlainStretch)
{
    CDIBBitmap source(C2DSize(1, 1), 32);
    GraphicsTest::Fill32(source, 0xFF102030u);
    CDIBBitmap target(C2DSize(4, 4), 24);
    auto surface = SurfaceOn(target);
    surface->DrawBitmapStretched(source, C2DRectangle(0, 0, 1, 1), C2DRectangle(0, 0, 3, 3));
    std::unique_ptr<IRGBPixelAccess> access(target.CreatePixelAccess());
    EXPECT_EQ(access->GetPixel(C2DPoint(2, 2)), CColor(0x10, 0x20, 0x30));
    // The destination is 3 x 3, so 2, 2 is its last pixel and 3, 3 the first one beyond it.
    EXPECT_EQ(access->GetPixel(C2DPoint(3, 3)), CColor(0, 0, 0));
}

TEST(DrawSurfaceTest, TextSizesFollowRotationAndFormat)
{
    CDIBBitmap bitmap(C2DSize(8, 8), 24);
    auto surface = SurfaceOn(bitmap);
    EXPECT_EQ(surface->GetTextSize(nullptr), C2DSize(0, 0));
    EXPECT_EQ(surface->GetTextSizeInRect(nullptr, CTextFormat(), 10), C2DSize(0, 0));
    const C2DSize plain = surface->GetTextSize("Gain");
    ASSERT_GT(plain.width, 0);
    CTextFormat single;
    // Without the word-break flag the width limit of 5 has no effect, and the text measures as one
    // line.
    EXPECT_EQ(surface->GetTextSizeInRect("Gain Gain Gain", single, 5), surface->GetTextSize("Gain Gain Gain"));
    CTextFormat wrapping;
    wrapping.flags = CTextFormat::WordBreak;
    // The limit is one word plus two pixels, too narrow for a second word, so the three words take
    // three lines.
    const C2DSize wrapped = surface->GetTextSizeInRect("Gain Gain Gain", wrapping, plain.width + 2);
    EXPECT_EQ(wrapped.height, 3 * plain.height);

    CFontDescription rotated;
    rotated.SetHeight(-14);
    rotated.SetEscapement(90.0f);
    CFont font(rotated);
    surface->SelectFont(font);
    CFontDescription upright;
    upright.SetHeight(-14);
    CFont uprightFont(upright);
    const C2DSize turned = surface->GetTextSize("Gain");
    surface->SelectFont(uprightFont);
    const C2DSize straight = surface->GetTextSize("Gain");
    // A quarter turn swaps the text's box: its width is the upright height and its height the
    // upright width.
    EXPECT_EQ(turned, C2DSize(straight.height, straight.width));
}

// GDI turns text around its reference point, so a rotated string can extend left of or above it.
// The drawing has to shift that point until the turned box begins at the rectangle's corner.
TEST(DrawSurfaceTest, RotatedTextStartsAtTheRectanglesTopLeft)
{
    for (float escapement : {90.0f, 135.0f, 270.0f}) {
        SCOPED_TRACE(escapement);
        CDIBBitmap bitmap(C2DSize(120, 120), 24);
        auto surface = SurfaceOn(bitmap);
        CFontDescription description;
        description.SetHeight(-16);
        description.SetEscapement(escapement);
        CFont font(description);
        surface->SelectFont(font);
        surface->SetColor(CColor(255, 255, 255));
        surface->SetTextBackgroundMode(true);
        surface->DrawTextInRect("Wide text", C2DRectangle(30, 40, 50, 50), CTextFormat());
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        // Starts past the last pixel, so a bitmap without any ink leaves 120 and fails. The two
        // minima are kept apart because at 135 degrees the leftmost and the topmost ink are
        // different pixels.
        int left = 120, top = 120;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (access->GetPixel(C2DPoint(x, y)).red) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        // Glyphs do not fill their cells, so the ink may begin a few pixels inside the box.
        EXPECT_NEAR(left, 30, 4);
        EXPECT_NEAR(top, 40, 4);
    }
}
