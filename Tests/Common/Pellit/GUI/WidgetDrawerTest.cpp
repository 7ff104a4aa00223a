/*
 * Checks how CWidgetDrawer paints a real window into a bitmap surface and forwards hit tests to
 * it. SetUp builds a 40 x 30 child window, a stub widget that points at it and a larger white
 * target. A test then changes the widget, calls Draw or HitTest, and compares pixels with what the
 * message hook recorded. The hook stands between drawer and window: it notes the print flags and
 * hit points it receives and paints flat colours. The stub's opacity event is the other channel,
 * through which a drawer learns that its offscreen bitmap is no longer needed.
 */
#include "Common/Pellit/GUI/WidgetDrawer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"
#include "GUIFixture.h"
#include "GUIStubs.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;

// A widget over a window that prints itself red (children green); the target is a white 32-bit bitmap.
class WidgetDrawerTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        SetHook([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            // WM_PRINT is only recorded here, not answered. The lambda goes on to return false,
            // and the colour appears when the resulting WM_PRINTCLIENT is handled below.
            if (message == WM_PRINT && hwnd == widget.handle)
                printFlags.push_back(lParam);
            if (message == WM_PRINTCLIENT) {
                RECT area{};
                GetClientRect(hwnd, &area);
                HBRUSH brush = CreateSolidBrush(hwnd == widget.handle ? RGB(255, 0, 0) : RGB(0, 255, 0));
                FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
                DeleteObject(brush);
                return true;
            }
            if (message == WM_NCHITTEST && hwnd == widget.handle) {
                // Each half of lParam is a signed 16-bit screen coordinate, so the casts keep
                // negative positions: 0xFFFB becomes -5 and not 65531.
                hitPoints.push_back(
                    C2DPoint(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)));
                result = hitAnswer;
                return true;
            }
            return false;
        });
        top = Top(100, 100, 400, 300);
        widget.handle = Child(top, 10, 20, 40, 30);
        widget.size = C2DSize(40, 30);
        widget.visible = true;
        surface.reset(target.CreateDrawSurface(nullptr));
        ASSERT_TRUE(surface);
        surface->SetFillColor(CColor(255, 255, 255));
        // The target is 20 columns and 10 rows larger than the widget, which leaves a white margin
        // where drawing beyond the widget's size would show.
        surface->FillRectangle(C2DRectangle(0, 0, 60, 40));
    }

    void TearDown() override
    {
        surface.reset();
        GUIFixture::TearDown();
    }

    CColor PixelAt(int x, int y)
    {
        std::unique_ptr<Graphics::IRGBPixelAccess> access(target.CreatePixelAccess());
        return access->GetPixel(C2DPoint(x, y));
    }

    void SetOpacity(float opacity)
    {
        // Writing the field alone tells nobody; Notify runs the listeners. Tests that assign
        // widget.opacity directly therefore check what Draw reads by itself.
        widget.opacity = opacity;
        widget.events.Notify();
    }

    HWND top = nullptr;
    GUITest::CStubWidget widget;
    Graphics::CDIBBitmap target{C2DSize(60, 40), 32};
    std::unique_ptr<Graphics::IDrawSurface> surface;
    std::vector<LPARAM> printFlags;
    std::vector<C2DPoint> hitPoints;
    LRESULT hitAnswer = HTCLIENT;
};

TEST_F(WidgetDrawerTest, OpaqueWidgetIsPrintedStraightIntoTheSurface)
{
    GUI::CWidgetDrawer drawer(widget, false);
    drawer.Draw(*surface, nullptr);

    ASSERT_EQ(printFlags.size(), 1u);
    EXPECT_EQ(printFlags[0], 0x0F);
    EXPECT_EQ(PixelAt(0, 0), CColor(255, 0, 0));
    EXPECT_EQ(PixelAt(39, 29), CColor(255, 0, 0));
    EXPECT_EQ(PixelAt(45, 35), CColor(255, 255, 255)) << "clipped to the widget's size";
    EXPECT_EQ(drawer.GetOffscreenBitmap(), nullptr);
}

TEST_F(WidgetDrawerTest, RegionLimitsThePrintAndTheSurfaceStateIsRestored)
{
    GUI::CWidgetDrawer drawer(widget, false);
    // Ten pixels from 5 cover 5 to 14 on both axes, so (5, 5) and (14, 14) are the last red
    // corners and (4, 4) and (15, 15) the first white ones.
    Graphics::CSimple2DRegion region(C2DRectangle(5, 5, 10, 10));
    const C2DRectangle clipBefore = surface->GetClipRectangle();
    drawer.Draw(*surface, &region);

    EXPECT_EQ(PixelAt(5, 5), CColor(255, 0, 0));
    EXPECT_EQ(PixelAt(14, 14), CColor(255, 0, 0));
    EXPECT_EQ(PixelAt(4, 4), CColor(255, 255, 255));
    EXPECT_EQ(PixelAt(15, 15), CColor(255, 255, 255));
    EXPECT_EQ(surface->GetClipRectangle(), clipBefore);
}

TEST_F(WidgetDrawerTest, HiddenWidgetDrawsNothing)
{
    widget.visible = false;
    GUI::CWidgetDrawer drawer(widget, true);
    drawer.Draw(*surface, nullptr);
    EXPECT_TRUE(printFlags.empty());
    EXPECT_EQ(PixelAt(0, 0), CColor(255, 255, 255));
}

TEST_F(WidgetDrawerTest, IncludeChildrenPrintsTheChildWindows)
{
    Child(widget.handle, 20, 10, 10, 10);
    GUI::CWidgetDrawer drawer(widget, true);
    drawer.Draw(*surface, nullptr);

    ASSERT_EQ(printFlags.size(), 1u);
    // 0x1F is the 0x0F of the drawer without children plus the bit 0x10, the only difference that
    // the constructor's second argument makes to the flags.
    EXPECT_EQ(printFlags[0], 0x1F);
    EXPECT_EQ(PixelAt(0, 0), CColor(255, 0, 0));
    EXPECT_EQ(PixelAt(25, 15), CColor(0, 255, 0));
}

TEST_F(WidgetDrawerTest, TranslucentWidgetIsBlendedThroughABitmapKeptUntilOpaqueAgain)
{
    GUI::CWidgetDrawer drawer(widget, false);
    // The drawer has to exist before this call, since the notification reaches only listeners
    // already registered.
    SetOpacity(0.5f);
    drawer.Draw(*surface, nullptr);

    // The print carries no per-pixel alpha, so the blend adds red x 128 / 255 to what lies beneath, as
    // AlphaBlend does with premultiplied sources: over white nothing shows, over black half red.
    EXPECT_EQ(PixelAt(10, 10), CColor(255, 255, 255));
    surface->SetFillColor(CColor(0, 0, 0));
    surface->FillRectangle(C2DRectangle(0, 0, 60, 40));
    drawer.Draw(*surface, nullptr);
    EXPECT_EQ(PixelAt(10, 10), CColor(128, 0, 0));
    EXPECT_EQ(PixelAt(45, 35), CColor(0, 0, 0));
    const Graphics::IBitmap* kept = drawer.GetOffscreenBitmap();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetSize(), C2DSize(40, 30));

    // This draw adds more red to a surface that is already half red, so only the bitmap's address
    // is compared and no pixel.
    drawer.Draw(*surface, nullptr);
    EXPECT_EQ(drawer.GetOffscreenBitmap(), kept) << "the same bitmap is used again while the size holds";

    // A change between two translucent values keeps the bitmap, while full opacity drops it inside
    // the notification, without another Draw.
    SetOpacity(0.75f);
    EXPECT_NE(drawer.GetOffscreenBitmap(), nullptr);
    SetOpacity(1.0f);
    EXPECT_EQ(drawer.GetOffscreenBitmap(), nullptr);
}

TEST_F(WidgetDrawerTest, BitmapFollowsTheWidgetSize)
{
    GUI::CWidgetDrawer drawer(widget, false);
    SetOpacity(0.5f);
    drawer.Draw(*surface, nullptr);
    // The size changes without an event, so Draw itself has to compare it with the bitmap it
    // holds.
    widget.size = C2DSize(20, 10);
    drawer.Draw(*surface, nullptr);
    ASSERT_NE(drawer.GetOffscreenBitmap(), nullptr);
    EXPECT_EQ(drawer.GetOffscreenBitmap()->GetSize(), C2DSize(20, 10));
}

TEST_F(WidgetDrawerTest, OutOfRangeOpacityNeverWrapsTheAlpha)
{
    struct Case
    {
        float opacity;
        CColor expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Over black, so that any alpha that wrapped to a small byte would show.
    surface->SetFillColor(CColor(0, 0, 0));
    // Scaled to 255, an opacity of 2.0 gives 510, which cut to a byte would be 254, and -1.0 gives
    // -255, which would become 1. The expected colours ask for full red and untouched black
    // instead, and NaN counts as opaque.
    for (const Case& c : {Case{nan, CColor(255, 0, 0)}, Case{2.0f, CColor(255, 0, 0)}, Case{-1.0f, CColor(0, 0, 0)},
                          Case{0.0f, CColor(0, 0, 0)}}) {
        surface->FillRectangle(C2DRectangle(0, 0, 60, 40));
        GUI::CWidgetDrawer drawer(widget, false);
        widget.opacity = c.opacity;
        drawer.Draw(*surface, nullptr);
        EXPECT_EQ(PixelAt(10, 10), c.expected) << c.opacity;
    }
}

TEST_F(WidgetDrawerTest, HitTestAsksTheWindowInScreenCoordinates)
{
    GUI::CWidgetDrawer drawer(widget, false);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(5, 6)));
    ASSERT_EQ(hitPoints.size(), 1u);
    POINT screen{5, 6};
    ClientToScreen(widget.handle, &screen);
    EXPECT_EQ(hitPoints[0], C2DPoint(screen.x, screen.y));

    // The window does reply in these three cases, but its reply means that the point belongs to
    // something else or to nothing, so the drawer must not treat every answer as a hit.
    for (LRESULT miss : {HTERROR, HTTRANSPARENT, HTNOWHERE}) {
        hitAnswer = miss;
        EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 6))) << miss;
    }
    // Without a window there is nobody to ask, and the result is a plain miss.
    widget.handle = nullptr;
    EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 6)));
}

TEST_F(WidgetDrawerTest, DestroyedDrawerNoLongerListensToTheOpacity)
{
    {
        GUI::CWidgetDrawer drawer(widget, false);
        EXPECT_TRUE(widget.events.HasListeners());
    }
    EXPECT_FALSE(widget.events.HasListeners());
    SetOpacity(0.5f); // would reach a freed command
}

} // namespace
