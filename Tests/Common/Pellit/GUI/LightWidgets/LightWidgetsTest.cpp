/*
 * Checks the text, graphics and bitmap light widgets by what they paint and by what they report to
 * their host. The fixture attaches a widget to a recording host, whose rects gather the areas
 * reported for repainting, and draws it over a blue picture, so a pixel that is still blue was not
 * painted. Tests clear host.rects just before the step they measure, because earlier steps add
 * entries too. Sizes are checked alongside, since a change of content must move both the widget's
 * extent and the repainted area.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../LightWidgetDoubles.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/LightWidgets/BitmapLightWidget.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/Font.h"

namespace {

using namespace GUITest;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Graphics::CColor;
using Pellit::Graphics::CDIBBitmap;
using Pellit::Graphics::CImageGraphics;
using Pellit::Graphics::IDrawSurface;
using Pellit::GUI::LightWidgets::CBitmapLightWidget;
using Pellit::GUI::LightWidgets::CGraphicsLightWidget;
using Pellit::GUI::LightWidgets::CTextLightWidget;

constexpr uint32_t Blue = 0x0000FFu;

// Packs a colour in the layout that Pixel returns: CColor(200, 10, 10) gives 0xC80A0A.
uint32_t Rgb(CColor c) { return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue; }

// Takes coordinates from the top left and reads the bits as whole words, so the bitmap must be 32
// bits deep and the point inside it. In the 60 x 30 picture, (7, 5) is word (30 - 1 - 5) * 60 + 7
// = 1447. The top byte is masked off, so alpha never decides a comparison.
uint32_t Pixel(const CDIBBitmap& bitmap, int32_t x, int32_t y)
{
    const auto* bits = static_cast<const uint32_t*>(bitmap.GetBits());
    // Bottom-up rows.
    return bits[(bitmap.GetSize().height - 1 - y) * bitmap.GetSize().width + x] & 0xFFFFFFu;
}

// Writes the word unchanged, alpha byte included, and like Pixel works only on 32-bit bitmaps.
void Fill(CDIBBitmap& bitmap, uint32_t word)
{
    auto* bits = static_cast<uint32_t*>(bitmap.GetBits());
    for (int32_t i = 0; i < bitmap.GetSize().width * bitmap.GetSize().height; ++i)
        bits[i] = word;
}

// Right and bottom edges are excluded, so (0, 0, 10, 10) covers 100 pixels. The area is not
// clipped and must lie within the bitmap.
int32_t CountPixels(const CDIBBitmap& bitmap, C2DRectangle area, uint32_t colour)
{
    int32_t n = 0;
    for (int32_t y = area.y; y < area.y + area.height; ++y)
        for (int32_t x = area.x; x < area.x + area.width; ++x)
            n += Pixel(bitmap, x, y) == colour;
    return n;
}

// A light widget attached to a recording host, drawn into a 60 x 30 picture painted blue beforehand.
class LightWidgets : public ::testing::Test
{
protected:
    // The host and the manager are fixture members, so they outlive a widget that is local to a
    // test body.
    void Attach(Pellit::GUI::CLightWidget& widget) { widget.SetHost(&host, &manager); }

    // Each call repaints the background first, so nothing from an earlier drawing is left. A
    // failed assertion here ends only this helper, not the test that called it.
    void Draw(Pellit::GUI::ILightWidget& widget)
    {
        Fill(picture, 0xFF000000u | Blue);
        std::unique_ptr<IDrawSurface> surface(picture.CreateDrawSurface(nullptr));
        ASSERT_TRUE(surface);
        widget.GetRecursiveGraphics().Draw(*surface, nullptr);
    }

    CRecordingHost host;
    CTestInputManager manager;
    // 32 bits deep because Fill and Pixel address it word by word.
    CDIBBitmap picture{C2DSize(60, 30), 32};
};

// The listener keeps a pointer to its own object, so a counter must stay where it was built, and
// must be removed from an event before it goes away.
struct CNotifyCounter
{
    void Count() { ++count; }
    int count = 0;
    Pellit::Core::TCommand<CNotifyCounter> listener{this, &CNotifyCounter::Count};
};

TEST(CaptureText, KeepsItsOwnCopyAndNotifiesEverySet)
{
    Pellit::DataModel::CCaptureText text(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    CNotifyCounter changes, captures, releases;
    text.GetValueChangedEventProvider().AddNotify(&changes.listener);
    text.GetCaptureEventProvider().AddNotify(&captures.listener);
    text.GetReleaseEventProvider().AddNotify(&releases.listener);

    char buffer[] = "Low";
    text.SetValue(buffer);
    // Overwrites the caller's buffer with a text of equal length; the stored value must still be
    // "Low", and the overwrite must not count as a change.
    std::strcpy(buffer, "Mid");
    EXPECT_STREQ(text.GetValue(), "Low");
    text.SetValue("Low");
    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    // "Low", "Low" again and null make three notifications: equal values are not filtered out, and
    // null is stored as an empty text.
    EXPECT_EQ(changes.count, 3);

    // Only a change of state notifies, so two captures followed by two releases give one event of
    // each kind.
    text.Capture();
    text.Capture();
    EXPECT_TRUE(text.IsCaptured());
    text.Release();
    text.Release();
    EXPECT_FALSE(text.IsCaptured());
    EXPECT_EQ(captures.count, 1);
    EXPECT_EQ(releases.count, 1);

    // The counters were declared after the text and are destroyed before it, so they are taken off
    // its events while all are still alive.
    text.GetValueChangedEventProvider().RemoveNotify(&changes.listener);
    text.GetCaptureEventProvider().RemoveNotify(&captures.listener);
    text.GetReleaseEventProvider().RemoveNotify(&releases.listener);
}

TEST_F(LightWidgets, ATextWidgetStartsEmptyAndTakesTheExtentOfItsText)
{
    CTextLightWidget label(false);
    EXPECT_STREQ(label.text.GetValue(), "");
    // An empty text still measures one line high.
    EXPECT_EQ(label.GetSize().width, 0);
    Attach(label);

    label.text.SetValue("Audio Inputs:");
    // The expected extent is measured separately with the default font, which keeps pixel sizes of
    // a particular font out of the test.
    const C2DSize size =
        Pellit::Graphics::MeasureTextSize("Audio Inputs:", &Pellit::Graphics::GetDefaultFont(), nullptr);
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);
    EXPECT_EQ(label.GetSize(), size);
    // The grown area reaches the host.
    ASSERT_FALSE(host.rects.empty());
    // The far corner is at size - 1 because a rectangle excludes its right and bottom edges.
    EXPECT_TRUE(host.rects.back().Contains(C2DPoint(size.width - 1, size.height - 1)));

    host.rects.clear();
    label.text.SetValue("In:");
    EXPECT_LT(label.GetSize().width, size.width);
    bool oldAreaRepainted = false;
    // Shrinking must also repaint what the longer text covered. Any reported rectangle may do
    // that, so all are searched, not just the last.
    for (const C2DRectangle& r : host.rects)
        oldAreaRepainted = oldAreaRepainted || r.Contains(C2DPoint(size.width - 1, size.height - 1));
    EXPECT_TRUE(oldAreaRepainted) << "the area the longer text left";
    label.text.SetValue(nullptr);
    EXPECT_STREQ(label.text.GetValue(), "");
    EXPECT_EQ(label.GetSize().width, 0);
}

TEST_F(LightWidgets, EverySetTextRedrawsButAnUnchangedColourDoesNot)
{
    // Under a root, so that the label's position shows in what reaches the host.
    CTestLight root(C2DRectangle(0, 0, 50, 50));
    Attach(root);
    CTextLightWidget label(false);
    label.SetPosition(C2DPoint(5, 4));
    root.AddChild(&label, false);
    label.text.SetValue("Gain");
    const C2DSize size = label.GetSize();

    host.rects.clear();
    label.text.SetValue("Gain");
    ASSERT_FALSE(host.rects.empty()) << "the same text repaints too";
    // The host hears the area in the root's coordinates: the label's own origin appears at (5, 4).
    EXPECT_EQ(host.rects.back(), C2DRectangle(C2DPoint(5, 4), size));
    EXPECT_EQ(label.GetSize(), size);

    host.rects.clear();
    // Setting the colour already in use must report nothing, unlike setting the same text, while
    // the real change below reports exactly one area.
    label.drawer.SetTextColor(label.drawer.GetTextColor());
    label.drawer.SetBackgroundColor(label.drawer.GetBackgroundColor());
    EXPECT_TRUE(host.rects.empty());
    label.drawer.SetTextColor(CColor(200, 10, 10));
    EXPECT_EQ(host.rects.size(), 1u);
}

TEST_F(LightWidgets, AnOpaqueTextFillsWithTheWindowColourAndATransparentOneOnlyDrawsGlyphs)
{
    const uint32_t window = Rgb(Pellit::GUI::Win32::GetSystemColor(3));
    // Were the window colour blue, a filled pixel could not be told from an untouched one.
    ASSERT_NE(window, Blue);

    // Indexed by the transparent flag: 0 for the opaque label, 1 for the transparent one.
    int32_t glyphPixels[2] = {};
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        CTextLightWidget label(transparent);
        Attach(label);
        EXPECT_EQ(label.IsLayered(), transparent);
        EXPECT_EQ(label.drawer.GetTextColor(), Pellit::GUI::Win32::GetSystemColor(0));
        label.text.SetValue("Mix");
        const C2DRectangle area(C2DPoint(0, 0), label.GetSize());
        // The label must be narrower than the picture because the column just right of it is read
        // below.
        ASSERT_LT(area.width, picture.GetSize().width);
        Draw(label);

        const int32_t all = area.width * area.height;
        // Pixels without a glyph show the window colour when opaque and the blue picture when
        // transparent; whatever remains of the area is counted as glyph.
        const int32_t untouched = CountPixels(picture, area, transparent ? Blue : window);
        glyphPixels[transparent] = all - untouched;
        EXPECT_GT(glyphPixels[transparent], 0) << "glyphs are drawn";
        EXPECT_LT(glyphPixels[transparent], all);
        if (!transparent) {
            EXPECT_EQ(CountPixels(picture, area, Blue), 0) << "the whole area is filled";
        }
        EXPECT_EQ(Pixel(picture, area.width, 0), Blue) << "nothing outside the widget";
        // A transparent label is hit over its whole area, even where no glyph is drawn.
        EXPECT_TRUE(label.HitTest(C2DPoint(0, 0)));
    }
    EXPECT_EQ(glyphPixels[0], glyphPixels[1]) << "the same glyphs, with and without the background";
}

// Counts its own destruction.
class CDyingGraphics : public CTestGraphics
{
public:
    // Refers to the caller's flag, which can therefore be read after this object is gone and must
    // outlive it.
    explicit CDyingGraphics(bool& destroyed) : destroyed(destroyed) {}
    ~CDyingGraphics() override { destroyed = true; }
    bool& destroyed;
};

TEST_F(LightWidgets, AGraphicsWidgetDrawsItsGraphicsAndDestroysThemOnlyWhenOwned)
{
    for (const uint32_t owned : {1u, 0u}) {
        SCOPED_TRACE(owned);
        bool destroyed = false;
        auto* graphics = new CDyingGraphics(destroyed);
        graphics->colour = CColor(0, 255, 0);
        graphics->SetSize(C2DSize(8, 6));
        {
            // The inner scope ends the widget's life before the destruction flag is checked.
            CGraphicsLightWidget widget(graphics, owned);
            Attach(widget);
            EXPECT_EQ(&widget.GetGraphics(), graphics);
            EXPECT_EQ(widget.GetSize(), C2DSize(8, 6));
            Draw(widget);
            // With a size of 8 x 6, (7, 5) is the last pixel drawn and (8, 5) the first one
            // outside.
            EXPECT_EQ(Pixel(picture, 7, 5), 0x00FF00u);
            EXPECT_EQ(Pixel(picture, 8, 5), Blue);

            host.rects.clear();
            graphics->Changed();
            EXPECT_EQ(host.rects.size(), 1u);
        }
        EXPECT_EQ(destroyed, owned == 1);
        // Only a borrowed graphics still exists here; in the owned round the widget has already
        // deleted it, so the pointer must not be used.
        if (owned == 0) {
            host.rects.clear();
            graphics->Changed(); // no longer connected: nothing reaches the gone widget
            graphics->SetSize(C2DSize(3, 3));
            EXPECT_TRUE(host.rects.empty());
            delete graphics;
        }
    }
}

TEST_F(LightWidgets, AGraphicsWidgetGivenNoGraphicsDrawsAndHitsNothing)
{
    CGraphicsLightWidget widget(nullptr, 0);
    Attach(widget);
    EXPECT_EQ(widget.GetSize(), C2DSize(0, 0));
    // Given an area of its own, so that drawing and hitting nothing cannot be put down to a zero
    // size.
    widget.SetSize(C2DSize(10, 10));
    Draw(widget);
    EXPECT_EQ(CountPixels(picture, C2DRectangle(0, 0, 10, 10), Blue), 100);
    EXPECT_FALSE(widget.HitTest(C2DPoint(2, 2)));
}

// A 4 x 3 image, opaque red but for its top-left pixel, which is fully transparent and left out of the
// hit mask.
struct CPunchedImage
{
    CPunchedImage()
    {
        CDIBBitmap bitmap(C2DSize(4, 3), 32);
        Fill(bitmap, 0xFFFF0000u);
        // Index (3 - 1) * 4 = 8 starts the last stored row, which is the top row of the image.
        static_cast<uint32_t*>(bitmap.GetBits())[(3 - 1) * 4] = 0; // bottom-up rows
        image.reset(bitmap.CreateSharedImage());
        auto* white = new CDIBBitmap(C2DSize(4, 3), 24);
        // The member takes ownership at once; the plain pointer stays because pixel access is
        // requested through the concrete bitmap type.
        mask.reset(white);
        std::unique_ptr<Pellit::Graphics::IRGBPixelAccess> access(white->CreatePixelAccess());
        // x + y is zero only at (0, 0), so one mask pixel is black and the other eleven are white.
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                access->SetPixel(C2DPoint(x, y), x + y == 0 ? CColor(0, 0, 0) : CColor(255, 255, 255));
    }
    std::unique_ptr<Pellit::Graphics::ISharedImage> image;
    std::unique_ptr<Pellit::Graphics::ISharedBitmap> mask;
};

TEST_F(LightWidgets, ABitmapWidgetDrawsItsImageAndIsHitOnlyWhereTheImageIs)
{
    CBitmapLightWidget widget;
    Attach(widget);
    EXPECT_EQ(widget.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(widget.image.GetDrawMode(), CImageGraphics::Normal);

    CPunchedImage punched;
    widget.image.SetImage(*punched.image, punched.mask.get(), 255);
    widget.image.UpdateSize();
    EXPECT_EQ(widget.GetSize(), C2DSize(4, 3));
    EXPECT_TRUE(widget.IsLayered()) << "per-pixel alpha";
    EXPECT_FALSE(widget.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(widget.HitTest(C2DPoint(1, 0)));

    host.rects.clear();
    // Repeating the 4 x 3 image over 8 x 6 gives two tiles each way. (4, 3) wraps to (0, 0), the
    // transparent pixel, while (5, 3) wraps to (1, 0) and (7, 5) to (3, 2), both red. Hit testing
    // must wrap in the same way as drawing.
    widget.image.SetDrawMode(CImageGraphics::Repeat);
    widget.image.SetSize(C2DSize(8, 6));
    EXPECT_FALSE(host.rects.empty());
    EXPECT_FALSE(widget.HitTest(C2DPoint(4, 3))) << "wrapped onto the transparent pixel";
    Draw(widget);
    EXPECT_EQ(Pixel(picture, 4, 3), Blue);
    EXPECT_EQ(Pixel(picture, 5, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 7, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 8, 5), Blue);
}

} // namespace
