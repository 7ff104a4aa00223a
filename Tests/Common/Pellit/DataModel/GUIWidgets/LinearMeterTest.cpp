/*
 * Checks a track split into a lit and a plain part, first alone and then inside a linear meter
 * that adds a thumb and a parameter. TrackFixture works on the bare drawer and counts lit pixels,
 * and MeterFixture sets up the whole widget, which needs its Size call before it is measured or
 * drawn. Many tests compare exact pixels, since the split and the thumb are rounded separately.
 * The redraw tests log the rectangles a value change asks for and check that they are enough to
 * bring the old picture up to date.
 */
#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

constexpr uint32_t Plain = 0x202020;
constexpr uint32_t Lit = 0xE0E0E0;

// A bare track of the given size with solid plain and lit images at index 0.
struct TrackFixture
{
    // Each catalog has just one image, so index 0 is the only one that can be drawn; a later test
    // uses index 1 as a missing image.
    TrackFixture(C2DSize size, bool horizontal, int32_t before = 0, int32_t after = 0)
        : plain(Solid(size, Plain)),
          lit(Solid(size, Lit))
    {
        track.GetPlainImages().SetCount(1);
        track.GetSelectedImages().SetCount(1);
        track.GetPlainImages().SetNormalImage(0, *plain, nullptr);
        track.GetSelectedImages().SetNormalImage(0, *lit, nullptr);
        track.SetHorizontal(horizontal);
        track.SetMarginBefore(before);
        track.SetMarginAfter(after);
        track.UpdateSize();
    }
    // How many pixels of the column (vertical) or row (horizontal) through the middle are lit.
    int32_t LitPixels()
    {
        Picture picture(track);
        const C2DSize size = track.GetSize();
        int32_t count = 0;
        if (track.IsHorizontal())
            for (int32_t x = 0; x < size.width; ++x)
                count += picture.At(x, size.height / 2) == Lit;
        else
            for (int32_t y = 0; y < size.height; ++y)
                count += picture.At(size.width / 2, y) == Lit;
        return count;
    }

    std::unique_ptr<Graphics::ISharedImage> plain;
    std::unique_ptr<Graphics::ISharedImage> lit;
    CMultiBitmapLinearDrawer track;
};

// Between the ends the lit length is the margin before plus the rounded share of the rest: with
// margins 10 and 5, 0.01 x 85 = 0.85 gives 10 + 1 = 11. At exactly 0 nothing is lit and at exactly
// 1 everything is, margins included. Margins longer than the track leave no travel, so 0.5 lights
// only the 80 before. The float 0.005 lies just under its decimal value; multiplied by 100 in
// single precision it rounds to 0.5 and lights one pixel, where double precision would light none.
TEST(LinearTrack, SplitRoundsInSinglePrecisionAndLightsMarginsAtTheirEnds)
{
    struct Case
    {
        bool horizontal;
        int32_t before, after;
        float value;
        int32_t lit;
    };
    const Case cases[] = {
        {false, 0, 0, 0.0f, 0},     {false, 0, 0, 1.0f, 100},  {false, 0, 0, 0.5f, 50},  {false, 0, 0, 0.004f, 0},
        {false, 0, 0, 0.005f, 1},   {true, 0, 0, 0.25f, 25},   {false, 10, 5, 0.0f, 0},  {false, 10, 5, 0.01f, 11},
        {false, 10, 5, 0.999f, 95}, {false, 10, 5, 1.0f, 100}, {true, 10, 5, 1.0f, 100}, {true, 10, 5, 0.5f, 53},
        {false, 80, 70, 0.5f, 80},  {true, 80, 70, 0.0f, 0},
    };
    for (const Case& c : cases) {
        TrackFixture t(C2DSize(100, 100), c.horizontal, c.before, c.after);
        t.track.SetValue(c.value);
        EXPECT_EQ(t.LitPixels(), c.lit) << c.horizontal << " " << c.before << "/" << c.after << " at " << c.value;
    }
}

// Vertical tracks fill from the bottom: a quarter of 100 rows is 25, rows 75 to 99.
TEST(LinearTrack, VerticalQuarterLightsTheBottomRows)
{
    TrackFixture t(C2DSize(4, 100), false);
    t.track.SetValue(0.25f);
    Picture picture(t.track);
    EXPECT_EQ(picture.At(1, 74), Plain);
    EXPECT_EQ(picture.At(1, 75), Lit);
    EXPECT_EQ(picture.At(1, 99), Lit);
}

// The split stays at row 75; only the images on its two sides change places.
TEST(LinearTrack, ReverseExchangesTheImages)
{
    TrackFixture t(C2DSize(4, 100), false);
    t.track.SetValue(0.25f);
    t.track.SetReverse(true);
    Picture picture(t.track);
    EXPECT_EQ(picture.At(1, 74), Lit);
    EXPECT_EQ(picture.At(1, 75), Plain);
}

// Each column's colour holds its own x, so a pixel tells where it was read from. The lit image is
// 10 wider than the track and is aligned at the right, so x = 3 shows column 13. At 0.5 the lit
// part ends at x = 25, and x = 30 shows plain column 30, 0x1E.
TEST(LinearTrack, WideLitImageIsReadFromItsRightEndInTheLitSegmentOnly)
{
    TrackFixture t(C2DSize(50, 4), true);
    auto wide = Columns(C2DSize(60, 4), [](int32_t x) { return static_cast<uint32_t>(x); });
    auto plain = Columns(C2DSize(50, 4), [](int32_t x) { return 0x010000u * static_cast<uint32_t>(x); });
    t.track.GetSelectedImages().SetNormalImage(0, *wide, nullptr);
    t.track.GetPlainImages().SetNormalImage(0, *plain, nullptr);
    t.track.SetValue(0.5f);
    Picture picture(t.track);
    EXPECT_EQ(picture.At(3, 1), 13u);
    EXPECT_EQ(picture.At(30, 1), 0x1E0000u);
}

TEST(LinearTrack, SettersRedrawOnlyOnChangesAndIgnoreNaN)
{
    TrackFixture t(C2DSize(10, 10), false);
    RedrawLog log(t.track);
    t.track.SetValue(0.5f);
    t.track.SetValue(0.5f);
    // NaN compares unequal to every number, so a bare test for a change would let it in and ask
    // for a redraw.
    t.track.SetValue(std::nanf(""));
    t.track.SetImageIndex(0);
    t.track.SetMarginAfter(0);
    EXPECT_EQ(log.rectangles.size(), 1u);
    EXPECT_EQ(t.track.GetValue(), 0.5f);
}

TEST(LinearTrack, HitTestPicksTheImageUnderTheSplitAndMissingImagesAreTransparent)
{
    TrackFixture t(C2DSize(10, 10), false);
    EXPECT_TRUE(t.track.HitTest(C2DPoint(2, 2)));
    EXPECT_FALSE(t.track.HitTest(C2DPoint(10, 2)));
    EXPECT_FALSE(t.track.IsTransparent());
    t.track.SetImageIndex(1);
    EXPECT_TRUE(t.track.IsTransparent());
    EXPECT_FALSE(t.track.HitTest(C2DPoint(2, 2)));
}

// A linear meter over a 0..1 parameter with a horizontal 100 x 10 track and an 11 x 11 thumb at index 1.
struct MeterFixture
{
    // Image 1 is the enabled look and image 0 the disabled one, which has a dimmed track and no
    // thumb. Sizing is left to Size, so that a test can set margins and the thumb's centre first.
    explicit MeterFixture(bool horizontal = true, C2DSize trackSize = C2DSize(100, 10),
                          C2DSize thumbSize = C2DSize(11, 11))
        : f(2, 0, 1, 0),
          meter(f.param),
          plain(Solid(trackSize, Plain)),
          lit(Solid(trackSize, Lit)),
          thumb(Solid(thumbSize, 0x00FF00)),
          dimmed(Solid(trackSize, 0x000080))
    {
        CMultiBitmapLinearDrawer& track = meter.GetDrawer().GetTrack();
        track.SetHorizontal(horizontal);
        track.GetPlainImages().SetNormalImage(1, *plain, nullptr);
        track.GetSelectedImages().SetNormalImage(1, *lit, nullptr);
        track.GetPlainImages().SetNormalImage(0, *dimmed, nullptr);
        track.GetSelectedImages().SetNormalImage(0, *dimmed, nullptr);
        meter.GetDrawer().GetThumb().GetCatalog().SetNormalImage(1, *thumb, nullptr);
    }
    // The drawer's size depends on those of the track and the thumb, so theirs must be updated
    // before ComputeSize is called.
    void Size()
    {
        meter.GetDrawer().GetTrack().UpdateSize();
        meter.GetDrawer().GetThumb().UpdateSize();
        meter.GetDrawer().SetSize(meter.GetDrawer().ComputeSize());
    }

    ParamFixture f;
    CGUIImageParamLinearMeter meter;
    std::unique_ptr<Graphics::ISharedImage> plain, lit, thumb, dimmed;
};

// The thumb's centre, 5 pixels in, runs over track pixels 0 to 99. It overhangs by 5 at each end,
// which makes the widget 5 + 100 + 5 = 110 wide and puts the thumb at x = 5 + 99 - 5 = 99 for the
// value 1.
TEST(LinearMeter, ThumbTravelsFromTheFirstToTheLastPixelOfTheTrack)
{
    MeterFixture m;
    m.Size();
    EXPECT_EQ(m.meter.GetDrawer().GetTrackOffset(), C2DPoint(5, 1));
    EXPECT_EQ(m.meter.GetDrawer().ComputeSize(), C2DSize(110, 11));
    EXPECT_EQ(m.meter.GetSize(), C2DSize(110, 11));
    EXPECT_EQ(m.meter.GetDrawer().GetThumbPosition(), C2DPoint(0, 0));
    m.f.param.SetValue(1.0);
    EXPECT_EQ(m.meter.GetDrawer().GetThumbPosition(), C2DPoint(99, 0));
    EXPECT_TRUE(m.meter.GetDrawer().IsTransparent()) << "the thumb overhangs the track";
}

// With its centre 2 rows down, the thumb rises 2 rows above the track at the value 1, hence the
// offset of 2 and the height of 102. At the lower end the margin of 10 has room for the 8 rows
// below the centre, so nothing is added there.
TEST(LinearMeter, VerticalThumbCentreAndMarginsShiftTheTrack)
{
    MeterFixture m(false, C2DSize(10, 100), C2DSize(1, 11));
    m.meter.GetDrawer().GetTrack().SetMarginBefore(10);
    m.meter.GetDrawer().thumbCentre = C2DPoint(-1, 2);
    m.Size();
    EXPECT_EQ(m.meter.GetDrawer().ComputeSize().height, 102);
    EXPECT_EQ(m.meter.GetDrawer().GetTrackOffset().y, 2);
    m.f.param.SetValue(1.0);
    EXPECT_EQ(m.meter.GetDrawer().GetThumbPosition().y, 0);
}

TEST(LinearMeter, SizeAlongTheAxisStretchesTheTrackOnly)
{
    MeterFixture m;
    m.Size();
    EXPECT_EQ(m.meter.GetDrawer().GetTrack().GetSize(), C2DSize(100, 10));
    // The overhang of 10 is taken off the width first: 150 leaves 140 for the track, and 4 would
    // leave -6 and is held at 0.
    m.meter.SetSize(C2DSize(150, 11));
    EXPECT_EQ(m.meter.GetDrawer().GetTrack().GetSize(), C2DSize(140, 10));
    m.meter.SetSize(C2DSize(4, 11));
    EXPECT_EQ(m.meter.GetDrawer().GetTrack().GetSize(), C2DSize(0, 10));
}

TEST(LinearMeter, DisabledWidgetShowsImageZeroOfEveryCatalog)
{
    MeterFixture m;
    m.Size();
    m.f.param.SetValue(0.5);
    WidgetHost host(m.meter);
    m.meter.SetEnabled(false);
    Picture off(m.meter.GetGraphics());
    EXPECT_EQ(off.At(20, 5), 0x000080u);
    // At 0.5 the thumb covers x = 54 when the meter is enabled, so this pixel can tell whether it
    // was drawn.
    EXPECT_EQ(off.At(54, 5), 0x000080u) << "the disabled thumb slot is empty: the track shows";
    m.meter.SetEnabled(true);
    Picture on(m.meter.GetGraphics());
    EXPECT_EQ(on.At(20, 5), Lit);
    EXPECT_EQ(on.At(80, 5), Plain);
    // The track starts at row 1, so only the thumb can colour row 0.
    EXPECT_EQ(on.At(54, 0), 0x00FF00u);
}

// The old thumb has to be redrawn along with the new one, or its image would stay behind. From 0
// to 1 the changed part of the track is the whole of it.
TEST(LinearMeter, PositionChangeRedrawsTheOldAndNewThumbAndTheTrack)
{
    MeterFixture m;
    m.Size();
    RedrawLog log(m.meter.GetDrawer());
    m.f.param.SetValue(1.0);
    ASSERT_GE(log.rectangles.size(), 3u);
    EXPECT_EQ(log.rectangles[0], C2DRectangle(0, 0, 11, 11));
    EXPECT_EQ(log.rectangles[1], C2DRectangle(99, 0, 11, 11));
    EXPECT_EQ(log.rectangles[2], C2DRectangle(5, 1, 100, 10));
}

// A thumb within the track, as a peak hold on its meter, is redrawn with the track: one rectangle a tick.
TEST(LinearMeter, AThumbInsideTheTrackIsRedrawnWithTheTrackAlone)
{
    MeterFixture m(false, C2DSize(10, 100), C2DSize(10, 1));
    m.Size();
    RedrawLog log(m.meter.GetDrawer());
    m.f.param.SetValue(1.0);
    ASSERT_EQ(log.rectangles.size(), 1u);
    EXPECT_EQ(log.rectangles[0], C2DRectangle(m.meter.GetDrawer().GetTrackOffset(), C2DSize(10, 100)));
}

// Moves within a pixel of the track and the thumb ask for no redraw: the picture must be the one the new
// value draws, the next move across a pixel redraws again.
TEST(LinearMeter, AMoveWithinAPixelAsksForNoRedrawAndDrawsTheSamePicture)
{
    // On 100 pixels 0.3 and 0.301 split at 30.0 and 30.1, both rounded to 30, while 0.32 splits at
    // 32. A fresh meter set straight to 0.301 gives the picture the moved one must match.
    for (const bool horizontal : {true, false}) {
        MeterFixture moved(horizontal, horizontal ? C2DSize(100, 10) : C2DSize(10, 100),
                           horizontal ? C2DSize(11, 11) : C2DSize(11, 1));
        moved.Size();
        moved.f.param.SetValue(0.3);
        RedrawLog log(moved.meter.GetDrawer());
        moved.f.param.SetValue(0.301);
        EXPECT_TRUE(log.rectangles.empty()) << horizontal;
        MeterFixture fresh(horizontal, horizontal ? C2DSize(100, 10) : C2DSize(10, 100),
                           horizontal ? C2DSize(11, 11) : C2DSize(11, 1));
        fresh.Size();
        fresh.f.param.SetValue(0.301);
        Picture a(moved.meter.GetGraphics());
        Picture b(fresh.meter.GetGraphics());
        const C2DSize size = moved.meter.GetSize();
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << horizontal << " at " << x << "," << y;
        moved.f.param.SetValue(0.32);
        EXPECT_FALSE(log.rectangles.empty()) << horizontal;
    }
}

// A tick redraws only the part of the track between the two values (and the thumbs): the picture before,
// drawn again in each rectangle the tick asked for as a host does (its background, then the meter clipped
// to the rectangle), must be the picture after, and the rectangles must leave most of the meter alone.
TEST(LinearMeter, ATickRedrawsEveryPixelThatChangedAndLittleElse)
{
    struct Case
    {
        bool horizontal;
        C2DSize thumb;
        int32_t before, after;
        double from, to;
    };
    // The values next to an end matter because a whole margin changes there. With margins 3 and 5,
    // 0.999 lights 3 + 92 = 95 rows and 1.0 all 100; with margins 7 and 3, 0.001 lights the 7
    // pixels that 0.0 leaves dark.
    const Case cases[] = {
        {false, C2DSize(10, 1), 0, 0, 0.3, 0.6},  {false, C2DSize(10, 1), 0, 0, 0.6, 0.3},
        {false, C2DSize(10, 1), 6, 4, 0.0, 0.5},  {false, C2DSize(10, 1), 6, 4, 0.5, 1.0},
        {false, C2DSize(10, 1), 6, 4, 1.0, 0.2},  {false, C2DSize(10, 1), 3, 5, 0.999, 1.0},
        {true, C2DSize(11, 11), 0, 0, 0.2, 0.25}, {true, C2DSize(11, 11), 7, 3, 0.0, 0.001},
        {true, C2DSize(11, 11), 7, 3, 1.0, 0.4},  {true, C2DSize(11, 11), 2, 8, 0.7, 0.1},
    };
    for (const Case& c : cases) {
        MeterFixture m(c.horizontal, c.horizontal ? C2DSize(100, 10) : C2DSize(10, 100), c.thumb);
        m.meter.GetDrawer().GetTrack().SetMarginBefore(c.before);
        m.meter.GetDrawer().GetTrack().SetMarginAfter(c.after);
        // A vertical thumb off the value's row covers none of the rows around the split.
        if (!c.horizontal)
            m.meter.GetDrawer().thumbCentre = C2DPoint(-1, 3);
        m.Size();
        m.f.param.SetValue(c.from);
        Picture was(m.meter.GetGraphics());
        // The log starts after the first value is set and drawn, so it holds the rectangles of the
        // one change under test.
        RedrawLog log(m.meter.GetDrawer());
        m.f.param.SetValue(c.to);
        Picture now(m.meter.GetGraphics());
        std::unique_ptr<Graphics::IDrawSurface> surface(was.bitmap.CreateDrawSurface(nullptr));
        int64_t asked = 0;
        for (const C2DRectangle& r : log.rectangles) {
            // Overlapping rectangles are counted twice, which only makes the bound below stricter.
            // The sum is kept in 64 bits.
            asked += int64_t{r.width} * r.height;
            // Clips only ever shrink by intersection, so each rectangle needs the state restored
            // before the next one, which could otherwise be cut away.
            surface->SaveState();
            surface->IntersectClipRectangle(r);
            // The black must match what lies beneath the second picture, as pixels that the meter
            // leaves uncovered are compared too.
            surface->SetFillColor(Graphics::CColor(0, 0, 0));
            surface->FillRectangle(r);
            m.meter.GetGraphics().Draw(*surface, nullptr);
            surface->RestoreState();
        }
        // Drawing is finished and the surface let go before the bitmap's pixels are read back.
        surface.reset();
        const C2DSize size = m.meter.GetSize();
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                ASSERT_EQ(was.At(x, y), now.At(x, y))
                    << c.horizontal << " " << c.from << " -> " << c.to << " at " << x << "," << y;
        EXPECT_FALSE(log.rectangles.empty()) << c.from << " -> " << c.to;
        EXPECT_LT(asked, int64_t{size.width} * size.height) << c.from << " -> " << c.to;
    }
}

// With no thumb image there is no overhang: the track sits at the origin, its 20 x 8 is the whole
// widget, and the opaque images make the meter opaque.
TEST(LinearMeter, WithoutThumbTheTrackAloneDecides)
{
    ParamFixture f(2, 0, 1, 0.5);
    CGUIImageParamLinearMeter meter(f.param);
    auto plain = Solid(C2DSize(20, 8), Plain);
    auto lit = Solid(C2DSize(20, 8), Lit);
    meter.GetDrawer().GetTrack().GetPlainImages().SetNormalImage(1, *plain, nullptr);
    meter.GetDrawer().GetTrack().GetSelectedImages().SetNormalImage(1, *lit, nullptr);
    meter.GetDrawer().GetTrack().UpdateSize();
    meter.GetDrawer().SetSize(meter.GetDrawer().ComputeSize());
    EXPECT_EQ(meter.GetDrawer().GetTrackOffset(), C2DPoint(0, 0));
    EXPECT_EQ(meter.GetSize(), C2DSize(20, 8));
    EXPECT_FALSE(meter.GetDrawer().IsTransparent());
}

TEST(LinearMeter, RenderedBarMatchesItsReferencePicture)
{
    MeterFixture m;
    m.meter.GetDrawer().GetTrack().SetMarginBefore(10);
    m.meter.GetDrawer().GetTrack().SetMarginAfter(10);
    m.Size();
    // Between margins of 10 the travel is 80, so 0.3 lights 10 + 24 = 34 pixels of the track.
    m.f.param.SetValue(0.3);
    // The coloured background shows through where the thumb's overhang leaves the widget
    // uncovered, so those gaps become part of the comparison.
    Picture picture(m.meter.GetGraphics(), 0x402000);
    EXPECT_EQ(picture.MatchReference("LinearMeter"), 0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
