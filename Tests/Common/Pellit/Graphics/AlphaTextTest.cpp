#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Common/Pellit/Graphics/AlphaTextRenderer.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Font.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using GraphicsTest::Pixel32;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;

namespace {

class AlphaTextTest : public ::testing::Test
{
protected:
    AlphaTextTest() : target(C2DSize(64, 32), 32) {}
    void SetUp() override
    {
        before = GdiGetLiveObjectCount();
        surface.reset(target.CreateDrawSurface(nullptr));
        CFontDescription description;
        description.SetHeight(-20);
        font = std::make_unique<CFont>(description);
        surface->SelectFont(*font);
        surface->SetColor(CColor(255, 255, 255));
        surface->SetTextBackgroundMode(true);
    }
    void TearDown() override
    {
        surface.reset();
        font.reset();
        EXPECT_EQ(GdiGetLiveObjectCount(), before);
    }
    // Pixels whose word differs from the fill, with the first one's position.
    int Changed(uint32_t fill, C2DPoint* first = nullptr) const
    {
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                if (Pixel32(target, x, y) != fill) {
                    if (first && count == 0)
                        *first = C2DPoint(x, y);
                    ++count;
                }
        return count;
    }

    CDIBBitmap target;
    std::unique_ptr<IDrawSurface> surface;
    std::unique_ptr<CFont> font;
    DWORD before = 0;
};

} // namespace

TEST_F(AlphaTextTest, TextOverTransparencyGetsCoverageAlphaAndStaysPremultiplied)
{
    surface->DrawText("Mix", C2DPoint(2, 2));
    GraphicsTest::Save(target.GetNativeHandle(), "alpha-text");
    int opaque = 0, partial = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = Pixel32(target, x, y);
            const uint32_t a = p >> 24;
            ASSERT_LE((p >> 16) & 0xFF, a) << x << "," << y;
            ASSERT_LE(p & 0xFF, a) << x << "," << y;
            opaque += a == 255 && (p & 0xFFFFFF) == 0xFFFFFF;
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(opaque, 10);
    EXPECT_GT(partial, 10);
}

TEST_F(AlphaTextTest, PixelsTheTextMissesKeepTheirValue)
{
    GraphicsTest::Fill32(target, 0x40102030u);
    surface->DrawTextInRect("I", C2DRectangle(0, 0, 64, 32), CTextFormat());
    C2DPoint first;
    const int changed = Changed(0x40102030u, &first);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 300) << "only the glyph's own pixels";
    EXPECT_EQ(Pixel32(target, 0, 0), 0x40102030u);
    EXPECT_EQ(Pixel32(target, 63, 31), 0x40102030u);
}

TEST_F(AlphaTextTest, AreasPartlyOutsideTheTargetAreCut)
{
    surface->DrawText("Wide text here", C2DPoint(-7, -9));
    surface->DrawText("Wide text here", C2DPoint(40, 20));
    surface->DrawText("Gone", C2DPoint(100, 100));
    surface->DrawText("Gone", C2DPoint(-200, 5));
    EXPECT_GT(Changed(0), 0);
}

TEST_F(AlphaTextTest, ClipRegionAndOriginAreHonoured)
{
    HRGN left = CreateRectRgn(0, 0, 20, 32);
    SelectClipRgn(surface->GetNativeHandle(), left);
    DeleteObject(left);
    surface->DrawTextInRect("WWWWWWWW", C2DRectangle(0, 0, 64, 32), CTextFormat());
    for (int y = 0; y < 32; ++y)
        for (int x = 20; x < 64; ++x)
            ASSERT_EQ(Pixel32(target, x, y), 0u) << x << "," << y;
    EXPECT_GT(Changed(0), 0);

    SelectClipRgn(surface->GetNativeHandle(), nullptr);
    GraphicsTest::Fill32(target, 0);
    surface->OffsetOrigin(C2DVector(30, 10));
    surface->DrawText("W", C2DPoint(0, 0));
    C2DPoint first;
    ASSERT_GT(Changed(0, &first), 0);
    EXPECT_GE(first.y, 10);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(Pixel32(target, x, y), 0u) << x << "," << y;
}

TEST_F(AlphaTextTest, NullTextDrawsNothing)
{
    surface->DrawText(nullptr, C2DPoint());
    surface->DrawTextInRect(nullptr, C2DRectangle(0, 0, 10, 10), CTextFormat());
    EXPECT_EQ(Changed(0), 0);
}

// A surface keeps its work bitmaps between drawings: each drawing must show what the same drawing on a
// fresh surface shows, whatever the surface drew before, in which sizes and clips.
TEST_F(AlphaTextTest, DrawingsAfterOthersOnOneSurfaceMatchFreshSurfaces)
{
    struct SDraw
    {
        const char* text;
        C2DRectangle rect;
        uint32_t fill;
        int32_t clipRight; // 0: no clip
    };
    const SDraw draws[] = {
        {"WWWW", C2DRectangle(0, 0, 64, 32), 0x40102030u, 0},
        {"i", C2DRectangle(0, 0, 64, 32), 0u, 0},
        {"MMMM", C2DRectangle(0, 0, 64, 32), 0u, 30},
        {"l", C2DRectangle(0, 0, 64, 32), 0x80808080u, 0},
        {"Aa", C2DRectangle(3, 2, 40, 20), 0u, 0},
        {"Bb", C2DRectangle(-5, 4, 30, 20), 0u, 0},
        {"Cc", C2DRectangle(10, 10, 50, 20), 0u, 0},
        {"Dd", C2DRectangle(0, 0, 20, 12), 0u, 0},
        {"Ee", C2DRectangle(1, 1, 60, 30), 0u, 0},
        {"WWWW", C2DRectangle(3, 2, 40, 20), 0x20202020u, 0},
        {"-", C2DRectangle(0, 0, 64, 32), 0u, 0},
    };
    auto apply = [](IDrawSurface& on, CDIBBitmap& bitmap, const SDraw& d) {
        GraphicsTest::Fill32(bitmap, d.fill);
        if (d.clipRight) {
            HRGN clip = CreateRectRgn(0, 0, d.clipRight, 32);
            SelectClipRgn(on.GetNativeHandle(), clip);
            DeleteObject(clip);
        } else {
            SelectClipRgn(on.GetNativeHandle(), nullptr);
        }
        on.DrawTextInRect(d.text, d.rect, CTextFormat());
    };
    for (const SDraw& d : draws) {
        apply(*surface, target, d);
        // On a thread of its own, which keeps no coverage yet.
        CDIBBitmap fresh(C2DSize(64, 32), 32);
        std::thread([&] {
            std::unique_ptr<IDrawSurface> freshSurface(fresh.CreateDrawSurface(nullptr));
            freshSurface->SelectFont(*font);
            freshSurface->SetColor(CColor(255, 255, 255));
            freshSurface->SetTextBackgroundMode(true);
            apply(*freshSurface, fresh, d);
        }).join();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(Pixel32(target, x, y), Pixel32(fresh, x, y)) << d.text << " at " << x << "," << y;
    }
}

// A thread keeps the coverage of texts it drew: each drawing must show what a thread that never drew
// shows, so everything the coverage depends on tells kept coverages apart.
TEST_F(AlphaTextTest, KeptCoverageMatchesAThreadThatNeverDrew)
{
    CFontDescription smallDescription;
    smallDescription.SetHeight(-12);
    CFont small(smallDescription);
    CTextFormat left;
    left.horizontalAlignment = 0;
    struct SDraw
    {
        const char* name;
        const char* text;
        const CFont* font;
        CTextFormat format;
        C2DRectangle rect;
        bool transparent;
        bool point;
    };
    const SDraw draws[] = {
        {"first", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), true, false},
        {"again", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), true, false},
        {"font", "Ab", &small, CTextFormat(), C2DRectangle(0, 0, 64, 32), true, false},
        {"format", "Ab", font.get(), left, C2DRectangle(0, 0, 64, 32), true, false},
        {"layout beyond the target", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 100, 32), true, false},
        {"opaque", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), false, false},
        {"text", "Ac", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), true, false},
        {"point", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), true, true},
        {"last", "Ab", font.get(), CTextFormat(), C2DRectangle(0, 0, 64, 32), true, false},
    };
    auto draw = [](CDIBBitmap& bitmap, const SDraw& d) {
        GraphicsTest::Fill32(bitmap, 0x30303030u);
        std::unique_ptr<IDrawSurface> on(bitmap.CreateDrawSurface(nullptr));
        on->SelectFont(*d.font);
        on->SetColor(CColor(255, 255, 255));
        on->SetTextBackgroundMode(d.transparent);
        if (d.point)
            on->DrawText(d.text, C2DPoint(3, 4));
        else
            on->DrawTextInRect(d.text, d.rect, d.format);
    };
    for (const SDraw& d : draws) {
        CDIBBitmap here(C2DSize(64, 32), 32);
        CDIBBitmap fresh(C2DSize(64, 32), 32);
        draw(here, d);
        std::thread([&] { draw(fresh, d); }).join();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(Pixel32(here, x, y), Pixel32(fresh, x, y)) << d.name << " at " << x << "," << y;
    }
}
