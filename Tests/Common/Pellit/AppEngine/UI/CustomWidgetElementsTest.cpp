/*
 * Tests how a skin hosts a custom widget, using a plain red swatch registered under the SWATCH
 * tag. Opening a skin asks the factory for a widget once while pre-parsing and again while
 * parsing, and connects each widget it gets. Results are read in three ways: from the red pixels
 * on screen, from a shared list noting whether each connection had a message log, and from the
 * error report. The factory has to be registered before a skin is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/CustomWidgetParser.h"
#include "Common/Pellit/AppEngine/UI/CustomWidgetWrapper.h"
#include "SkinUIFixture.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace SkinUITest;

namespace {

// A red rectangle of its size (natural 30 x 20 unless told otherwise); it asks for the id of its "param"
// attribute when connecting and remembers the log it was given then.
class CSwatch : public ICustomWidget, public ICustomWidgetGraphicsHandler
{
public:
    // The list belongs to the test and is shared by all swatches through a reference. It has to be
    // kept outside the widget because the two passes use separate widget objects.
    CSwatch(std::string param, bool graphics, std::vector<bool>& silentConnects)
        : param(std::move(param)),
          graphics(graphics),
          silentConnects(silentConnects)
    {}
    // Hands back the log that was set before, which lets a caller silence the widget with null and
    // restore the log afterwards.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override
    {
        Core::IMessageLog* previous = log;
        log = newLog;
        return previous;
    }
    // A null log at this moment counts as a silent connection. The object found is not used;
    // asking for the id is what matters, since that gets it published.
    bool Connect(IAppGuiConnect& connect) override
    {
        silentConnects.push_back(log == nullptr);
        if (!param.empty())
            connect.FindObject(param.c_str());
        return true;
    }
    void Disconnect() override {}
    ICustomWidgetGraphicsHandler* GetGraphicsHandler() override { return graphics ? this : nullptr; }
    ICustomWidgetKeyboardHandler* GetKeyboardHandler() override { return nullptr; }
    ICustomWidgetMouseHandler* GetMouseHandler() override { return nullptr; }

    uint32_t GetWidth() override { return width; }
    uint32_t GetHeight() override { return height; }
    void SetWidth(uint32_t w) override { width = w; }
    void SetHeight(uint32_t h) override { height = h; }
    void Draw(HDC target) override
    {
        // FillRect leaves out the right and bottom edge, so this covers exactly width x height
        // pixels.
        RECT r{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(target, &r, red);
        // The brush is created anew for every draw and would leak a GDI handle each time if it
        // were not deleted.
        DeleteObject(red);
    }
    bool IsTransparent() override { return false; }
    bool HitTest(int32_t, int32_t) override { return true; }

private:
    std::string param;
    bool graphics;
    std::vector<bool>& silentConnects;
    Core::IMessageLog* log = nullptr;
    uint32_t width = 30;
    uint32_t height = 20;
};

// "none"="true" makes no widget, "none"="parse" none from the second request on; "plain"="true" one
// without graphics handler.
class CSwatchFactory : public ICustomWidgetFactory
{
public:
    explicit CSwatchFactory(std::vector<bool>& silentConnects) : silentConnects(silentConnects) {}
    ICustomWidget* CreateCustomWidget(const Containers::IConstNamedAttributes& attributes) const override
    {
        // Counts every request, including those answered with null. With none="parse" call 0, the
        // pre-parse, gets a widget and call 1, the parse, gets none. The count belongs to the
        // factory and is not reset between skins.
        const int call = calls++;
        const char* none = attributes.GetValue("none");
        if (none != nullptr && (std::string(none) == "true" || (std::string(none) == "parse" && call > 0)))
            return nullptr;
        const char* param = attributes.GetValue("param");
        return new CSwatch(param != nullptr ? param : "", !GetBool(attributes, "plain", "true"), silentConnects);
    }

private:
    std::vector<bool>& silentConnects;
    // Mutable because the creating method is const.
    mutable int calls = 0;
};

class CustomWidgetElementsTest : public SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        ASSERT_TRUE(widget->GetUIFactory().RegisterCustomWidget("SWATCH", new CSwatchFactory(silentConnects), true));
    }
    // The bounds of the red pixels that the widget shows; empty without any.
    Core::C2DSize RedArea()
    {
        // The start values lie outside the scanned 120 x 80 pixels on the far side, so the first
        // red pixel replaces all four, and a right edge still at -1 means none was found. Both
        // edges are inclusive: red from x = 5 to x = 34 gives 34 - 5 + 1 = 30.
        int left = 1000, top = 1000, right = -1, bottom = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                if (Pixel(x, y) == RGB(255, 0, 0)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? Core::C2DSize(0, 0) : Core::C2DSize(right - left + 1, bottom - top + 1);
    }
    std::vector<bool> silentConnects;
};

// Width and height are independent: giving one leaves the other at its natural value, so
// width="50" yields 50 x 20. The black background keeps anything but the swatch from being counted
// as red.
TEST_F(CustomWidgetElementsTest, TheWidgetIsSizedByItsAttributesElseItsNaturalSize)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height;
    };
    const Case cases[] = {
        {"", 30, 20},
        {R"(width="50")", 50, 20},
        {R"(height="40" plain="false")", 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Open(std::string(R"(<SKIN background_color="#000000"><SWATCH )") + c.attributes +
                         R"(/><BOX width="100" height="60"/></SKIN>)"));
        const Core::C2DSize red = RedArea();
        EXPECT_EQ(red.width, c.width);
        EXPECT_EQ(red.height, c.height);
    }
}

// The parameter can be looked up only because the swatch asks for "gain" while connecting; nothing
// else in the skin refers to it.
TEST_F(CustomWidgetElementsTest, TheIdsAWidgetAsksForArePublishedAndItsPreParseIsSilent)
{
    ASSERT_TRUE(Open(R"(<SKIN><MODEL><PARAM id="gain"/></MODEL><SWATCH param="gain"/></SKIN>)"));
    EXPECT_NE(Param("gain"), nullptr);
    // One connection per pass: silenced while pre-parsing, with the skin's log once linked.
    EXPECT_EQ(silentConnects, (std::vector<bool>{true, false}));
}

// A size is given explicitly, so the missing red comes from the absent graphics handler and not
// from an empty area.
TEST_F(CustomWidgetElementsTest, AWidgetWithoutGraphicsDrawsNothing)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#000000"><SWATCH plain="true" width="30" height="20"/></SKIN>)"));
    EXPECT_EQ(RedArea().width, 0);
}

TEST_F(CustomWidgetElementsTest, AFactoryThatMakesNoWidgetFailsThePreParse)
{
    EXPECT_FALSE(Open(R"(<SKIN><SWATCH none="true"/></SKIN>)"));
}

// The first request succeeds, so the failure appears in the second pass alone. The result of Open
// is not checked; the test relies on the report, which has to name the element exactly once.
TEST_F(CustomWidgetElementsTest, NoWidgetInTheParsePassIsAnErrorAndTheElementIsSkipped)
{
    widget->SetShowReport(true);
    Open(R"(<SKIN background_color="#000000"><SWATCH none="parse"/><BOX color="#0000FF"/></SKIN>)", true);
    EXPECT_EQ(CountLines(LastReport(), "- error: Cannot create the custom widget 'SWATCH'."), 1u);
}

// In each call the other argument is valid, so the refusal can be traced to the empty name or the
// null factory.
TEST_F(CustomWidgetElementsTest, RegisteringWithoutNameOrFactoryIsRefused)
{
    CSkinUIFactory& factory = widget->GetUIFactory();
    EXPECT_FALSE(factory.RegisterCustomWidget("", new CSwatchFactory(silentConnects), true));
    EXPECT_FALSE(factory.RegisterCustomWidget("X", nullptr, true));
}

} // namespace
