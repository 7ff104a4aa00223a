#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "LightWidgetDoubles.h"

namespace {

using namespace GUITest;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Graphics::CColor;
using Pellit::Graphics::CDIBBitmap;
using Pellit::Graphics::CSimple2DRegion;
using Pellit::Graphics::IDrawSurface;

// Colours as 0xRRGGBB.
constexpr uint32_t Red = 0xFF0000u;
constexpr uint32_t Green = 0x00FF00u;
constexpr uint32_t Blue = 0x0000FFu;

// A 40 x 40 picture that a tree is drawn into, through the graphics layer's surfaces.
class LightWidgetDrawing : public ::testing::Test
{
protected:
    LightWidgetDrawing()
    {
        root.SetHost(&host, &manager);
        root.graphics.colour = CColor(255, 0, 0);
    }

    std::unique_ptr<CTestLight> Child(C2DRectangle rect, CColor colour, Pellit::GUI::ILightWidget* parent = nullptr)
    {
        auto child = std::make_unique<CTestLight>(rect);
        child->graphics.colour = colour;
        (parent ? parent : &root)->AddChild(child.get(), false);
        return child;
    }

    void Draw(const Pellit::Graphics::ISimple2DRegion* region = nullptr)
    {
        std::unique_ptr<IDrawSurface> surface(picture.CreateDrawSurface(nullptr));
        ASSERT_TRUE(surface);
        root.GetRecursiveGraphics().Draw(*surface, region);
    }

    // The colour, without the alpha byte (GDI fills leave it alone).
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        const auto* bits = static_cast<const uint32_t*>(picture.GetBits());
        // Bottom-up rows.
        return bits[(picture.GetSize().height - 1 - y) * picture.GetSize().width + x] & 0xFFFFFFu;
    }

    CRecordingHost host;
    CTestInputManager manager;
    CTestLight root{C2DRectangle(0, 0, 20, 20)};
    CDIBBitmap picture{C2DSize(40, 40), 32};
};

TEST_F(LightWidgetDrawing, ChildrenDrawOverTheParentInListOrderAndWithinTheirRectangles)
{
    auto green = Child(C2DRectangle(5, 5, 10, 10), CColor(0, 255, 0));
    auto blue = Child(C2DRectangle(10, 10, 20, 20), CColor(0, 0, 255));
    Draw();
    EXPECT_EQ(Pixel(1, 1), Red);
    EXPECT_EQ(Pixel(6, 6), Green);
    EXPECT_EQ(Pixel(12, 12), Blue);
    EXPECT_EQ(Pixel(19, 19), Blue);
    // Nothing of a child outside its parent.
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(Pixel(25, 12), 0u);

    green->BringToFront();
    Draw();
    EXPECT_EQ(Pixel(12, 12), Green);
}

// A child's draw that takes a later sibling out of the list and moves another: the walk draws the list
// and the rectangles as they are then, not as they were when it started.
TEST_F(LightWidgetDrawing, ADrawThatChangesTheListDrawsTheChildrenAsTheyAreThen)
{
    auto first = Child(C2DRectangle(0, 0, 4, 4), CColor(0, 255, 0));
    auto moved = Child(C2DRectangle(5, 5, 4, 4), CColor(0, 0, 255));
    auto removed = Child(C2DRectangle(12, 12, 4, 4), CColor(0, 255, 0));
    Draw();
    EXPECT_EQ(Pixel(6, 6), Blue);
    first->graphics.onDraw = [&] {
        root.RemoveChild(removed.get());
        moved->SetPosition(C2DPoint(14, 2));
    };
    Draw();
    EXPECT_EQ(removed->graphics.draws, 1);
    EXPECT_EQ(Pixel(13, 13), Red);
    EXPECT_EQ(Pixel(15, 3), Blue);
    EXPECT_EQ(Pixel(6, 6), Red);
}

TEST_F(LightWidgetDrawing, AnInvisibleWidgetDrawsNothingAndNeitherDoItsChildren)
{
    auto panel = Child(C2DRectangle(0, 0, 10, 10), CColor(0, 255, 0));
    auto kid = Child(C2DRectangle(0, 0, 5, 5), CColor(0, 0, 255), panel.get());
    panel->SetVisible(false);
    Draw();
    EXPECT_EQ(Pixel(2, 2), Red);
    EXPECT_EQ(panel->graphics.draws, 0);
    EXPECT_EQ(kid->graphics.draws, 0);

    root.SetVisible(false);
    Draw();
    EXPECT_EQ(root.graphics.draws, 1);
}

TEST_F(LightWidgetDrawing, ARegionReachesChildrenInTheirOwnCoordinates)
{
    auto kid = Child(C2DRectangle(10, 12, 5, 5), CColor(0, 0, 255));
    auto outside = Child(C2DRectangle(0, 0, 3, 3), CColor(0, 255, 0));
    CSimple2DRegion region(C2DRectangle(8, 8, 10, 10));
    Draw(&region);
    EXPECT_EQ(kid->graphics.lastRegion, C2DRectangle(0, 0, 5, 5));
    // A child whose rectangle the region misses is not asked.
    EXPECT_EQ(outside->graphics.draws, 0);
    EXPECT_EQ(Pixel(10, 12), Blue);
    EXPECT_EQ(Pixel(8, 8), Red);
    // Clipped to the region.
    EXPECT_EQ(Pixel(2, 2), 0u);
}

TEST_F(LightWidgetDrawing, OpacityBlendsThroughABitmapOnlyWhenNeeded)
{
    const auto& recursive = dynamic_cast<Pellit::GUI::CLightWidget::CRecursiveGraphics&>(root.GetRecursiveGraphics());
    Draw();
    EXPECT_EQ(recursive.GetCacheBitmap(), nullptr);

    auto* surface = picture.CreateDrawSurface(nullptr);
    surface->SetFillColor(CColor(0, 0, 0));
    surface->FillRectangle(C2DRectangle(0, 0, 40, 40));
    delete surface;
    root.SetOpacity(0.5f);
    Draw();
    ASSERT_NE(recursive.GetCacheBitmap(), nullptr);
    const uint32_t blended = Pixel(3, 3);
    // Alpha 128 of red over black.
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(blended & 0xFFFF, 0u);

    // Beyond 1 counts as opaque, below 0 as invisible.
    root.SetOpacity(2.0f);
    root.SetCached(true);
    root.SetCached(false);
    Draw();
    EXPECT_EQ(Pixel(3, 3), Red);
    EXPECT_EQ(recursive.GetCacheBitmap(), nullptr);
    const int draws = root.graphics.draws;
    root.SetOpacity(-3.0f);
    Draw();
    root.SetOpacity(0.0f);
    Draw();
    root.SetOpacity(1e30f);
    Draw();
    EXPECT_EQ(root.graphics.draws, draws + 1);

    // An empty picture needs no layer.
    root.SetOpacity(0.5f);
    root.SetSize(C2DSize(0, 0));
    Draw();
    EXPECT_EQ(root.graphics.draws, draws + 1);
}

TEST_F(LightWidgetDrawing, TheCacheRedrawsOnlyAfterAnInvalidationWhileShown)
{
    auto kid = Child(C2DRectangle(2, 2, 4, 4), CColor(0, 0, 255));
    root.SetCached(true);
    Draw();
    Draw();
    EXPECT_EQ(root.graphics.draws, 1);
    EXPECT_EQ(kid->graphics.draws, 1);
    EXPECT_EQ(Pixel(3, 3), Blue);

    kid->graphics.colour = CColor(0, 255, 0);
    kid->graphics.Changed();
    Draw();
    EXPECT_EQ(kid->graphics.draws, 2);
    EXPECT_EQ(Pixel(3, 3), Green);

    // Hidden, the tree ignores its own invalidations; showing it again invalidates it.
    host.visible = false;
    kid->graphics.Changed();
    Draw();
    EXPECT_EQ(kid->graphics.draws, 2);
    host.visible = true;
    root.SetVisible(false);
    root.SetVisible(true);
    Draw();
    EXPECT_EQ(kid->graphics.draws, 3);

    // A new size replaces the picture.
    root.SetSize(C2DSize(30, 30));
    Draw();
    EXPECT_EQ(root.graphics.draws, 4);
    EXPECT_EQ(Pixel(25, 25), Red);
}

TEST_F(LightWidgetDrawing, HitTestsAskTheChildrenInTheirCoordinates)
{
    root.graphics.SetSize(C2DSize(5, 5));
    auto kid = Child(C2DRectangle(10, 20, 5, 5), CColor(0, 0, 255));
    auto& recursive = root.GetRecursiveGraphics();
    EXPECT_TRUE(recursive.HitTest(C2DPoint(2, 2)));
    EXPECT_TRUE(kid->graphics.hits.empty());
    EXPECT_TRUE(recursive.HitTest(C2DPoint(12, 23)));
    ASSERT_FALSE(kid->graphics.hits.empty());
    EXPECT_EQ(kid->graphics.hits.back(), C2DPoint(2, 3));
    EXPECT_FALSE(recursive.HitTest(C2DPoint(30, 30)));
    // The widget's own hit test leaves the children out.
    EXPECT_FALSE(root.HitTest(C2DPoint(12, 23)));
}

} // namespace

// A root over a half-transparent strip, a stack of moving children inside a panel and a sibling above
// the panel; painted as a window paints (the union of what was invalidated), into one picture kept
// across paints, and compared after each change with the whole tree drawn afresh without the backdrop.
TEST_F(LightWidgetDrawing, TheBackdropKeepsPixelsEqualAcrossChangesOfWhatLiesUnderTheMovingChildren)
{
    auto& recursive = dynamic_cast<Pellit::GUI::CLightWidget::CRecursiveGraphics&>(root.GetRecursiveGraphics());
    root.SetSize(C2DSize(40, 40));
    auto strip = Child(C2DRectangle(0, 0, 40, 20), CColor(0, 0, 255));
    strip->SetOpacity(0.5f);
    auto panel = Child(C2DRectangle(2, 2, 36, 36), CColor(0, 0, 0));
    panel->graphics.seeThrough = true;
    panel->graphics.transparent = true;
    auto stack = Child(C2DRectangle(3, 3, 30, 30), CColor(0, 0, 0), panel.get());
    stack->graphics.seeThrough = true;
    stack->graphics.transparent = true;
    auto bars = Child(C2DRectangle(0, 10, 30, 10), CColor(0, 200, 0), stack.get());
    auto line = Child(C2DRectangle(12, 10, 4, 10), CColor(200, 200, 0), stack.get());
    // Half transparent, as antialiased curves are, so that what lies under them shows.
    bars->SetOpacity(0.5f);
    line->SetOpacity(0.75f);
    auto above = Child(C2DRectangle(30, 30, 10, 10), CColor(90, 90, 90));
    std::unique_ptr<CTestLight> added;

    std::unique_ptr<IDrawSurface> surface(picture.CreateDrawSurface(nullptr));
    ASSERT_TRUE(surface);
    const auto paint = [&] {
        CSimple2DRegion region(C2DRectangle(0, 0, 0, 0));
        for (const C2DRectangle& r : host.rects) {
            CSimple2DRegion piece(r);
            ::CombineRgn(region.GetHandle(), region.GetHandle(), piece.GetHandle(), RGN_OR);
        }
        host.rects.clear();
        if (region.IsEmpty())
            return;
        // Clipped to the region, as a window's paint is.
        surface->SaveState();
        ::ExtSelectClipRgn(surface->GetNativeHandle(), region.GetHandle(), RGN_AND);
        root.GetRecursiveGraphics().Draw(*surface, &region);
        surface->RestoreState();
    };
    const auto fresh = [&] {
        CDIBBitmap expected(C2DSize(40, 40), 32);
        std::unique_ptr<IDrawSurface> plain(expected.CreateDrawSurface(nullptr));
        // Drawn whole, the tree draws no backdrop.
        root.GetRecursiveGraphics().Draw(*plain, nullptr);
        const auto* a = static_cast<const uint32_t*>(picture.GetBits());
        const auto* b = static_cast<const uint32_t*>(expected.GetBits());
        int differing = 0;
        for (int i = 0; i < 40 * 40; ++i)
            differing += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
        return differing;
    };
    const auto tick = [&] {
        bars->graphics.colour = CColor(0, static_cast<uint8_t>(bars->graphics.colour.green + 7), 0);
        bars->graphics.Changed();
        C2DPoint at;
        line->SetPosition(C2DPoint(line->GetPosition(at).x % 20 + 1, 10));
        paint();
    };
    root.InvalidateAll();
    paint();
    for (int i = 0; i < 3; ++i)
        tick();
    ASSERT_NE(recursive.GetBackdropBitmap(), nullptr);
    // The backdrop in place, the moving children repaint without what lies under them.
    const int rootDraws = root.graphics.draws;
    const int stripDraws = strip->graphics.draws;
    tick();
    EXPECT_EQ(root.graphics.draws, rootDraws);
    EXPECT_EQ(strip->graphics.draws, stripDraws);
    EXPECT_EQ(fresh(), 0);

    struct Step
    {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"the root's colour",
         [&] {
             root.graphics.colour = CColor(10, 20, 30);
             root.graphics.Changed();
         }},
        {"the strip's colour",
         [&] {
             strip->graphics.colour = CColor(250, 0, 250);
             strip->graphics.Changed();
         }},
        {"the strip's opacity", [&] { strip->SetOpacity(0.25f); }},
        {"the stack's own picture",
         [&] {
             stack->graphics.seeThrough = false;
             stack->graphics.colour = CColor(40, 0, 0);
             stack->graphics.Changed();
         }},
        {"the stack resized", [&] { stack->SetSize(C2DSize(26, 28)); }},
        {"the stack moved", [&] { stack->SetPosition(C2DPoint(5, 4)); }},
        {"the sibling above moved over the stack", [&] { above->SetPosition(C2DPoint(20, 20)); }},
        {"the sibling above moved back", [&] { above->SetPosition(C2DPoint(30, 30)); }},
        {"a child added under the panel",
         [&] {
             added = std::make_unique<CTestLight>(C2DRectangle(0, 8, 40, 6));
             added->graphics.colour = CColor(0, 90, 90);
             root.AddChild(added.get(), false);
             strip->BringToFront();
             panel->BringToFront();
             above->BringToFront();
         }},
        {"the added child removed",
         [&] {
             root.RemoveChild(added.get());
             added.reset();
         }},
        {"the stack's picture changed while the tree is hidden",
         [&] {
             host.visible = false;
             stack->graphics.colour = CColor(0, 60, 0);
             stack->graphics.Changed();
             host.visible = true;
             // Shown again, the window paints all of itself.
             host.rects.push_back(C2DRectangle(0, 0, 40, 40));
         }},
    };
    for (const Step& step : steps) {
        step.apply();
        for (int i = 0; i < 3; ++i)
            tick();
        EXPECT_NE(recursive.GetBackdropBitmap(), nullptr) << step.change;
        EXPECT_EQ(fresh(), 0) << step.change;
    }
}
