/*
 * Checks label shortening and the text drawer: fitting modes, automatic size, background, and
 * painting on 32-bit targets. Most tests bind a CTextDrawer to a CText value, fix its size, draw
 * it and look at the result. Fitting tests draw into TextLog, which keeps the strings it receives,
 * while the painting tests read pixels back from bitmaps. Box widths come from measuring strings
 * with the default font, so expectations don't depend on the metrics of the font in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/TextDrawer.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;

namespace {

using CText = Pellit::Core::TValue<const char*, Pellit::Core::CEventProvider>;

// Measures like a real surface, records the texts drawn.
class TextLog : public CDrawSurface
{
public:
    // GDI contexts need a bitmap selected before they can be drawn on, so a tiny one goes in
    // before Attach hands the context to the base class. The handle it displaces is kept for the
    // destructor.
    TextLog() : bitmap(C2DSize(4, 4), 24)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap.GetNativeHandle());
        Attach(dc);
    }
    // Runs before the bitmap member and the base class are destroyed, so the bitmap is no longer
    // selected when its handle goes away.
    ~TextLog() override { SelectObject(GetNativeHandle(), previous); }
    // Replaces the drawing itself: the rectangle and the format are ignored and only the final
    // string is stored, after the drawer has shortened it.
    void DrawTextInRect(const char* text, const C2DRectangle&, const CTextFormat&) override { texts.push_back(text); }

    CDIBBitmap bitmap;
    HGDIOBJ previous;
    std::vector<std::string> texts;
};

struct Counter
{
    void Size() { ++sizes; }
    void Redraw(const C2DRectangle&) { ++redraws; }
    int sizes = 0;
    int redraws = 0;
};

// Measures without a surface, in the default font that the drawers under test use as well.
int WidthOf(const char* text) { return MeasureTextSize(text, &GetDefaultFont(), nullptr).width; }

} // namespace

TEST(AbbreviateTest, ShortensLabelsLetterByLetter)
{
    struct Case
    {
        const char* text;
        size_t length;
        const char* expected;
    };
    // Spaces go first, starting from the end: "Low Mid Gain" at 11 loses the second space, at 10
    // both. Then letters inside words go: "Gain (dB)" at 6 gives up its space, the a and the i but
    // keeps the bracketed unit. A limit at or above the text's length changes nothing, and 0 gives
    // an empty string.
    for (const Case c :
         {Case{"Low Mid Gain", 11, "Low MidGain"}, Case{"Low Mid Gain", 10, "LowMidGain"},
          Case{"Frequency", 6, "Freqnc"}, Case{"Frequency", 3, "Frc"}, Case{"Threshold", 5, "Thrsd"},
          Case{"Attack", 4, "Atck"}, Case{"Gain (dB)", 6, "Gn(dB)"}, Case{"Gain", 4, "Gain"}, Case{"Gain", 9, "Gain"},
          Case{"Mix", 0, ""}, Case{"a-b.c", 3, "abc"}, Case{"Freq  Hi", 6, "FreqHi"}}) {
        EXPECT_EQ(Abbreviate(c.text, c.length), c.expected) << c.text << " to " << c.length;
    }
    // The source has 18 characters, so each limit from 0 to 11 forces shortening, and the result
    // must have exactly that length, not merely fit.
    for (size_t n = 0; n < 12; ++n)
        EXPECT_EQ(Abbreviate("Low Mid Gain (dB)!", n).size(), n);
}

TEST(TextDrawerTest, FittingModesShortenTextsThatAreTooWide)
{
    struct Case
    {
        int32_t mode;
        const char* fitsIn;
        const char* expected;
    };
    // fitsIn sets the box width and expected is the string that must reach the surface. FitNone
    // passes the full text even into a box as wide as "Fr", and FitEllipsis still draws "..." when
    // not even the dots fit.
    for (const Case c : {Case{CTextDrawer::FitNone, "Fr", "Frequency"}, Case{CTextDrawer::FitTruncate, "Freq", "Freq"},
                         Case{CTextDrawer::FitEllipsis, "Fre...", "Fre..."}, Case{CTextDrawer::FitEllipsis, "", "..."},
                         Case{CTextDrawer::FitAbbreviate, "Freqnc", "Freqnc"},
                         Case{CTextDrawer::FitTruncate, "Frequency", "Frequency"}}) {
        SCOPED_TRACE(c.expected);
        CText text("Frequency");
        CTextDrawer drawer(text);
        // Automatic sizing would widen the box to the text, and no mode would have anything to
        // shorten.
        drawer.SetAutoSize(false);
        drawer.SetFitMode(c.mode);
        // The empty fitsIn may measure 0, so the width is raised to at least 1.
        drawer.SetSize(C2DSize(std::max(WidthOf(c.fitsIn), 1), 20));
        TextLog surface;
        drawer.Draw(surface, nullptr);
        // Stops the test here if nothing was drawn, since the next line reads the first entry.
        ASSERT_EQ(surface.texts.size(), 1u);
        EXPECT_EQ(surface.texts[0], c.expected);
    }
}

// A value text that is too wide loses the zeros that end its numbers' fractions before it is cut.
TEST(TextDrawerTest, NumbersLoseTheirTrailingFractionZerosBeforeTheTextIsCut)
{
    struct Case
    {
        const char* text;
        const char* fitsIn;
        const char* expected;
    };
    // A fraction of zeros goes together with its point: "16000.000000 Hz" becomes "16000 Hz".
    // Other digits stay, as in "-3.25", and each number in the text is trimmed. When "16000 Hz" is
    // still too wide the ellipsis cuts it to "160...". The last case fits as it is, so "4.0" keeps
    // its zero.
    for (const Case c : {Case{"16000.000000 Hz", "16000 Hz", "16000 Hz"}, Case{"0.500000 dB", "0.5 dB", "0.5 dB"},
                         Case{"-3.250 to 1.0", "-3.25 to 1", "-3.25 to 1"}, Case{"16000.000000 Hz", "160...", "160..."},
                         Case{"v1.00.", "v1.", "v1."}, Case{"Ratio 4.0:1", "Ratio 4.0:1", "Ratio 4.0:1"}}) {
        SCOPED_TRACE(c.text);
        CText text(c.text);
        CTextDrawer drawer(text);
        drawer.SetAutoSize(false);
        drawer.SetFitMode(CTextDrawer::FitEllipsis);
        drawer.SetSize(C2DSize(WidthOf(c.fitsIn), 20));
        TextLog surface;
        drawer.Draw(surface, nullptr);
        ASSERT_EQ(surface.texts.size(), 1u);
        EXPECT_EQ(surface.texts[0], c.expected);
    }
}

TEST(TextDrawerTest, AutoSizeFollowsTheTextAndNotifiesOnce)
{
    CText text("Gain");
    CTextDrawer drawer(text);
    EXPECT_EQ(drawer.GetSize().width, WidthOf("Gain"));
    EXPECT_GT(drawer.GetSize().height, 0);
    Counter counter;
    Pellit::Core::TCommand<Counter> sizeListener(&counter, &Counter::Size);
    Pellit::Core::TArgCommand<Counter, const C2DRectangle&> redrawListener(&counter, &Counter::Redraw);
    drawer.GetSizeEvents().AddNotify(&sizeListener);
    drawer.GetRedrawEvents().AddNotify(&redrawListener);
    // Changing the value alone must resize the drawer and raise one size event; no call on the
    // drawer is needed.
    text.SetValue("Output Gain");
    EXPECT_EQ(counter.sizes, 1);
    EXPECT_EQ(drawer.GetSize().width, WidthOf("Output Gain"));
    // A resize may ask for more than one redraw, so only a minimum is required.
    EXPECT_GE(counter.redraws, 1);

    const int redraws = counter.redraws;
    drawer.SetTextFormat(drawer.GetTextFormat());
    EXPECT_EQ(counter.redraws, redraws + 1) << "the format setter does not compare";
    // Unlike the format, the colour is compared: setting the current one again adds no redraw, and
    // the count stays where the format setter left it.
    drawer.SetTextColor(drawer.GetTextColor());
    EXPECT_EQ(counter.redraws, redraws + 1);
    // The listeners are declared after the drawer and so are destroyed before it; they are taken
    // off first so that it holds no pointer to a dead one.
    drawer.GetSizeEvents().RemoveNotify(&sizeListener);
    drawer.GetRedrawEvents().RemoveNotify(&redrawListener);
}

TEST(TextDrawerTest, HeightOnlyAutoSizeKeepsTheWidthAndWraps)
{
    CText text("one two one two");
    CTextDrawer drawer(text);
    // With both directions off, the size set next stands and supplies the width to wrap at.
    drawer.SetAutoSize(false, false);
    // One pixel wider than "one two", so the four words break into two lines of two; the height of
    // 5 is a throwaway value.
    drawer.SetSize(C2DSize(WidthOf("one two") + 1, 5));
    CTextFormat wrapping;
    wrapping.flags = CTextFormat::WordBreak;
    drawer.SetTextFormat(wrapping);
    // Turning on the height alone recomputes it at once, from 5 to two lines, and leaves the width
    // as it was.
    drawer.SetAutoSize(false, true);
    const int line = MeasureTextSize("one", &GetDefaultFont(), nullptr).height;
    EXPECT_EQ(drawer.GetSize().width, WidthOf("one two") + 1);
    EXPECT_EQ(drawer.GetSize().height, 2 * line);
}

TEST(TextDrawerTest, DrawsBackgroundUnlessTransparent)
{
    // An empty text leaves no glyph pixels, so the pixel read back can only show the background.
    CText text("");
    CTextDrawer drawer(text);
    drawer.SetAutoSize(false);
    drawer.SetSize(C2DSize(6, 6));
    drawer.SetBackgroundColor(CColor(0, 0, 200));
    CDIBBitmap target(C2DSize(8, 8), 24);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    drawer.Draw(*surface, nullptr);
    std::unique_ptr<IRGBPixelAccess> access(target.CreatePixelAccess());
    // A 6 x 6 box covers pixels 0 to 5: (5, 5) is its last one, and (6, 6) lies outside and must
    // keep the bitmap's initial black.
    EXPECT_EQ(access->GetPixel(C2DPoint(5, 5)), CColor(0, 0, 200));
    EXPECT_EQ(access->GetPixel(C2DPoint(6, 6)), CColor(0, 0, 0));
    EXPECT_FALSE(drawer.IsTransparent());
    drawer.SetTransparent(true);
    EXPECT_TRUE(drawer.IsTransparent());
    // The point lies far outside the 6 x 6 box and still counts as a hit.
    EXPECT_TRUE(drawer.HitTest(C2DPoint(-3, 99)));
}

// A drawer keeps the work bitmaps of its text on premultiplied targets from paint to paint: each paint
// must show what a drawer that never drew shows, on a thread that never drew.
TEST(TextDrawerTest, PaintsAfterOthersOnPremultipliedTargetsMatchAFreshDrawer)
{
    struct SPaint
    {
        const char* text;
        uint32_t fill;
        int32_t offsetX;
    };
    // Wide and narrow texts alternate, so pixels left from "WWWW" would show up around "i". The
    // offset of 20 pushes the 48-pixel box past the right edge of the 56-pixel target, and the
    // next paint goes back to 0.
    const SPaint paints[] = {
        {"WWWW", 0x40102030u, 0}, {"i", 0u, 0}, {"MM", 0x80808080u, 20}, {"ii", 0u, 0}, {"WWWW", 0u, 0},
    };
    auto paint = [](CTextDrawer& drawer, CDIBBitmap& target, const SPaint& p) {
        GraphicsTest::Fill32(target, p.fill);
        std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
        surface->OffsetOrigin(Pellit::Core::C2DVector(p.offsetX, 0));
        drawer.Draw(*surface, nullptr);
    };
    auto setUp = [](CTextDrawer& drawer) {
        drawer.SetAutoSize(false);
        drawer.SetSize(C2DSize(48, 16));
        drawer.SetTransparent(true);
        drawer.SetTextColor(CColor(255, 255, 255));
    };
    CText text("");
    // Lives through the whole loop, so whatever it keeps from one paint is there for the next.
    CTextDrawer kept(text);
    setUp(kept);
    for (const SPaint& p : paints) {
        text.SetValue(p.text);
        CDIBBitmap here(C2DSize(56, 16), 32);
        paint(kept, here, p);
        CDIBBitmap fresh(C2DSize(56, 16), 32);
        // A new thread also starts without any per-thread drawing state. Joining at once keeps the
        // captured references valid and ensures the bitmap is finished before it is compared.
        std::thread([&] {
            CText freshText(p.text);
            CTextDrawer drawer(freshText);
            setUp(drawer);
            paint(drawer, fresh, p);
        }).join();
        // Counting the differences gives one failure per paint instead of up to 896, one for each
        // pixel.
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 56; ++x)
                differing += GraphicsTest::Pixel32(here, x, y) != GraphicsTest::Pixel32(fresh, x, y);
        EXPECT_EQ(differing, 0) << p.text;
    }
}
