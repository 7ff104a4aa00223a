/*
 * Opens small skins with pads, a joystick and a curve graph, and checks them by pixels, by
 * parameter values after a drag and by the lines of the load report. Most tests go through
 * OpenBody, which sets the elements under test into a fixed frame with the parameters px, from 0
 * to 10, and py, from 0 to 1. Report lines are counted in the last report only, so a count belongs
 * directly after the open that it judges.
 */
#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class PadElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    // Puts the body in front of the model and the extra model text inside it, after px and py, so
    // that links in that text can name them. Returns whether the skin loaded.
    bool OpenBody(const std::string& body, const std::string& model = "")
    {
        // Clears the reports of earlier opens, so that LastReport speaks of this one.
        User::Testing::ResetDialogs();
        widget->SetShowReport(true);
        return Open(R"(<SKIN width="200" height="100" layout_type="row" background_color="#000000">)" + body +
                    R"(<MODEL><PARAM id="px" min="0" max="10" default="0"/><PARAM id="py" min="0" max="1"/>)" + model +
                    "</MODEL></SKIN>");
    }

    // Counts the lines of the last report that begin with the text. Searching backwards from
    // position 0 can match only at the very start, so a line that has the text further on is not
    // counted.
    static std::size_t CountStarting(const std::string& text)
    {
        std::size_t found = 0;
        for (const std::string& line : LastReport().lines)
            found += line.rfind(text, 0) == 0 ? 1 : 0;
        return found;
    }

    // Writes a PNG square of one colour given as 0xRRGGBB. A failed ASSERT in here leaves only
    // this helper, not the test that called it.
    void WriteSquare(const char* name, int side, uint32_t colour)
    {
        // The top byte is the alpha value: 0xF0C020 becomes 0xFFF0C020, fully opaque.
        std::vector<uint32_t> pixels(static_cast<size_t>(side * side), 0xFF000000u | colour);
        HBITMAP bitmap = CreateBitmap(side, side, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }
};

// A curve graph beside a joystick whose thumb sits at the position of its two parameters.
TEST_F(PadElementsTest, ACurveGraphAndAJoystickDrawAsTheReference)
{
    // The image has to be on disk before the skin opens, because a missing thumb image fails the
    // load.
    WriteSquare("thumb.png", 10, 0xF0C020);
    ASSERT_TRUE(Open(R"(<SKIN width="200" height="100" layout_type="row" margin="5" spacing="5"
            background_color="#101820">
        <CURVE_GRAPH curve_id="wave" width="90" height="90" color="#40E0FF" anti_alias="false" graph_style="bargraph"/>
        <XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" y_param_id="py" thumb_image="thumb.png" width="90" height="90"/>
        <MODEL>
            <FORMULA_CURVE id="wave" formula="x*x" x_max="1" y_max="1"/>
            <PARAM id="px" min="0" max="1" default="0.5"/>
            <PARAM id="py" min="0" max="1" default="0.5"/>
        </MODEL>
    </SKIN>)"));
    // Bars rise to the right: high at the right edge, none near the left one above the bottom.
    EXPECT_EQ(Pixel(92, 20), RGB(0x40, 0xE0, 0xFF));
    // Column 8 is 3 pixels into the 90-pixel graph that begins at the margin of 5: x is about 0.03
    // and x*x about 0.001, less than a pixel of bar. At column 92 x*x is about 0.93, a bar some 84
    // pixels high that covers row 20.
    EXPECT_EQ(Pixel(8, 60), RGB(0x10, 0x18, 0x20));
    // The thumb at the middle of the joystick's 90 x 90 square.
    EXPECT_EQ(Pixel(100 + 45, 5 + 45), RGB(0xF0, 0xC0, 0x20));
    // The joystick begins at 5 + 90 + 5 = 100. Its 10-pixel thumb covers about 40 to 50 in both
    // directions, so a point at 10, 10 shows the background.
    EXPECT_EQ(Pixel(100 + 10, 5 + 10), RGB(0x10, 0x18, 0x20));
    EXPECT_EQ(MatchReference("GraphAndPad"), 0);
}

TEST_F(PadElementsTest, APadWithoutAnyAxisWarnsWhereItsKindDoes)
{
    // One bound axis is enough to silence the warning, and the zoom pad gives none at all. The
    // rows that expect 0 use a shorter beginning, so that a warning with other words behind it
    // would be counted too.
    const struct
    {
        const char* element;
        const char* warning;
        std::size_t count;
    } cases[] = {
        {"<XYZ_PARAM_SCRATCH_PAD/>", "- warning: XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)", 1},
        {R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="px"/>)", "- warning: XYZ_PARAM_SCRATCH_PAD, not connected", 0},
        {"<XY_PARAM_PAD/>", "- warning: XY_PARAM_PAD, not connected to any parameter (x or y)", 1},
        {R"(<XY_PARAM_PAD y_param_id="py"/>)", "- warning: XY_PARAM_PAD, not connected", 0},
        {"<XY_ZOOM_SELECT_PAD/>", "- warning: XY_ZOOM_SELECT_PAD", 0},
        {"<XYZ_IMAGE_PARAM_JOYSTICK/>",
         "- warning: XYZ_IMAGE_PARAM_JOYSTICK, not connected to any parameter (x, y or z)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The box fails the load so that the report always shows.
        ASSERT_FALSE(OpenBody(std::string(c.element) + R"(<BOX fail="true"/>)"));
        EXPECT_EQ(CountStarting(c.warning), c.count);
    }
}

TEST_F(PadElementsTest, DraggingTheScratchPadMovesItsAxesByTheirPixelRanges)
{
    // The link names pad.x_value, the position that the pad publishes under its own id, and so
    // lets the test read it beside the bound parameter.
    ASSERT_TRUE(OpenBody(R"(<XYZ_PARAM_SCRATCH_PAD id="pad" x_param_id="px" x_pixel_range="100" width="200"
        height="100"/>)",
                         R"(<PARAM id="copy" min="0" max="1"/><PARAM_LINK from="pad.x_value" to="copy"/>)"));
    Drag(50, 50, 100, 50);
    // 50 pixels of a 100-pixel range: half of 0..10.
    EXPECT_DOUBLE_EQ(Param("px")->GetValue(), 5.0);
    ASSERT_NE(Param("pad.x_value"), nullptr);
    // The published value runs from 0 to 1 whatever the range of the bound parameter is: 5 out of
    // 0 to 10 reads as 0.5.
    EXPECT_DOUBLE_EQ(Param("pad.x_value")->GetValue(), 0.5);
}

TEST_F(PadElementsTest, PixelRangesArePublishedWithThePadsOwnDefault)
{
    // A range that is left out or is not a number falls back to 40. The y row shows that an axis
    // without a parameter still publishes its range.
    const struct
    {
        const char* attributes;
        const char* id;
        double expected;
    } cases[] = {
        {"", "pad.x_pixel_range", 40.0},
        {R"(x_pixel_range="120")", "pad.x_pixel_range", 120.0},
        {R"(y_pixel_range="x")", "pad.y_pixel_range", 40.0},
        {R"(z_param_id="py" z_pixel_range="7")", "pad.z_pixel_range", 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.attributes);
        // The copy reaches up to 1000, so it has room for each value that comes over the link,
        // including the 300 written below.
        ASSERT_TRUE(OpenBody(std::string(R"(<XYZ_PARAM_SCRATCH_PAD id="pad" x_param_id="px" )") + c.attributes + "/>",
                             std::string(R"(<PARAM id="copy" min="0" max="1000"/><PARAM_LINK from=")") + c.id +
                                 R"(" to="copy"/>)"));
        auto* published = Param(c.id);
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.expected);
        EXPECT_STREQ(published->GetInfo().GetName(), c.id);
        // The range can also be changed after the load, beyond the value that the skin gave.
        published->SetValue(300.0);
        EXPECT_DOUBLE_EQ(published->GetValue(), 300.0);
    }
}

TEST_F(PadElementsTest, AJoystickPublishesEnabledFlagsOnlyForItsBoundAxes)
{
    // Only x is bound. The same element is opened twice, and the two skins differ just in the flag
    // that their link asks for.
    const char* joystick = R"(<XYZ_IMAGE_PARAM_JOYSTICK id="j" x_param_id="px" width="50" height="50"/>)";
    ASSERT_TRUE(OpenBody(joystick, R"(<PARAM id="a" min="0" max="1"/><PARAM_LINK from="j.x_enabled" to="a"/>)"));
    ASSERT_NE(Param("j.x_enabled"), nullptr);
    EXPECT_DOUBLE_EQ(Param("j.x_enabled")->GetValue(), 1.0);
    // The unbound y axis has no flag: a link from it finds nothing.
    EXPECT_FALSE(OpenBody(joystick, R"(<PARAM id="b" min="0" max="1"/><PARAM_LINK from="j.y_enabled" to="b"/>)"));
    // The refusal has to come from the missing flag, so the error line must name exactly that id,
    // once.
    EXPECT_EQ(CountStarting("- error: j.y_enabled: Unknown identifier (object does not exist)."), 1u);
}

TEST_F(PadElementsTest, AMissingThumbImageOrAnUnknownAxisFailsTheLoad)
{
    const struct
    {
        const char* element;
        // For the missing image only the start of an error line is required; an unknown parameter
        // has its full text checked.
        const char* error;
    } cases[] = {
        {R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" thumb_image="missing.png"/>)", "- error: "},
        {R"(<XY_PARAM_PAD x_param_id="nothing"/>)", "- error: nothing: Unknown identifier (object does not exist)."},
        {R"(<XY_ZOOM_SELECT_PAD x_zoom_param_id="nothing"/>)",
         "- error: nothing: Unknown identifier (object does not exist)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(OpenBody(c.element));
        // At least one, since the short beginning of the first row matches any error line in the
        // report.
        EXPECT_GE(CountStarting(c.error), 1u);
    }
}

} // namespace
