/*
 * Shows knobs, sliders, meters, buttons and a text bound to parameters, and checks both
 * directions: a drag writes the parameter, and a parameter set from outside changes the picture.
 * The images are film strips written by the tests themselves, with one plain colour for each
 * frame, so a single pixel tells which frame is drawn. The images have to be written before a skin
 * that names them is opened.
 */
#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// 0x00RRGGBB colours of film strip frames, stacked top to bottom.
class ParamControlElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    // Appends one block of equal pixels for each frame. Bitmap rows run from top to bottom, so the
    // first colour listed is the top frame: three knob frames of 20 x 20 make a strip of 20 x 60.
    void WriteStrip(const char* name, int width, int frameHeight, std::initializer_list<uint32_t> frames)
    {
        std::vector<uint32_t> pixels;
        // The colours come without alpha; the added top byte makes the frames opaque.
        for (uint32_t colour : frames)
            pixels.insert(pixels.end(), static_cast<size_t>(width * frameHeight), 0xFF000000u | colour);
        const int height = frameHeight * static_cast<int>(frames.size());
        HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }

    void WriteControlImages()
    {
        // The frame counts here must agree with images_count in the markup: three for the knob and
        // the meter.
        WriteStrip("knob.png", 20, 20, {0x202020, 0x2060E0, 0xF08020});
        WriteStrip("track.png", 8, 60, {0x606060});
        WriteStrip("lit.png", 8, 60, {0x40C040});
        WriteStrip("thumb.png", 16, 6, {0xF0F0F0});
        WriteStrip("meter.png", 12, 30, {0x400000, 0xA00000, 0xFF4040});
    }

    // The knob's centre in the skin below.
    static constexpr int kKnobX = 46;
    static constexpr int kKnobY = 40;
    // The pixel positions in the tests follow from the image sizes, the margin and the spacing, so
    // a change to any of these needs new positions and a new reference picture.
    static constexpr const char* kControls = R"(<SKIN width="160" height="80" layout_type="row" margin="4" spacing="6"
            background_color="#303840" text_color="#FFFFFF">
        <IMAGE_PARAM_KNOB id="knob" param_id="gain" images_count="3" image="knob.png" pixel_range="100"/>
        <IMAGE_PARAM_SLIDER param_id="gain" image="track.png" image_selected="lit.png" thumb_image="thumb.png"/>
        <IMAGE_PARAM_METER param_id="level" images_count="3" image="meter.png"/>
        <PARAM_TEXT param_id="gain" value_format=".1"/>
        <MODEL>
            <PARAM id="gain" min="0" max="10" default="5"/>
            <PARAM id="level" min="0" max="1" default="1"/>
        </MODEL>
    </SKIN>)";
};

TEST_F(ParamControlElementsTest, AKnobSliderMeterAndTextShowTheirParametersAsTheReference)
{
    WriteControlImages();
    ASSERT_TRUE(Open(kControls));
    // The row centres its cells. The knob at 0.5 shows its middle frame, the full meter its last; the
    // slider's lit part lies below the thumb at mid-track.
    EXPECT_EQ(Pixel(kKnobX, kKnobY), RGB(0x20, 0x60, 0xE0));
    EXPECT_EQ(Pixel(90, 40), RGB(0xFF, 0x40, 0x40));
    // The 60-pixel track is centred in the 80-pixel skin, from 10 to 70, and the 6-pixel thumb
    // stands around 40 at half value. Rows 30 and 50 lie clear of it, one on each side.
    EXPECT_EQ(Pixel(70, 30), RGB(0x60, 0x60, 0x60));
    EXPECT_EQ(Pixel(70, 50), RGB(0x40, 0xC0, 0x40));
    EXPECT_EQ(MatchReference("ParamControls"), 0);
}

TEST_F(ParamControlElementsTest, DraggingTheKnobWritesTheParameterAndTheParameterTurnsTheKnob)
{
    WriteControlImages();
    ASSERT_TRUE(Open(kControls));
    // 50 pixels upwards out of a pixel range of 100 add half of 0 to 10: the gain goes from 5 to
    // 10, its maximum, and the knob to its last frame.
    Drag(kKnobX, kKnobY, kKnobX, kKnobY - 50);
    EXPECT_DOUBLE_EQ(Param("gain")->GetValue(), 10.0);
    EXPECT_EQ(Pixel(kKnobX, kKnobY), RGB(0xF0, 0x80, 0x20));
    // Set without any mouse input, so the first frame can appear only because the knob listens to
    // its parameter.
    Param("gain")->SetValue(0.0);
    EXPECT_EQ(Pixel(kKnobX, kKnobY), RGB(0x20, 0x20, 0x20));
    // The slider follows the parameter too: all of its track unlit.
    EXPECT_EQ(Pixel(70, 50), RGB(0x60, 0x60, 0x60));
}

// A knob filling the skin; 50 pixels over a range of 100 are half the range, along the axis that
// "orientation" names exactly.
TEST_F(ParamControlElementsTest, AKnobFollowsDragsAlongItsOrientation)
{
    WriteControlImages();
    const struct
    {
        // Only the exact lower-case word selects the horizontal axis; "Horizontal" and an empty
        // value leave the knob vertical.
        const char* orientation;
        int dx;
        int dy;
    } cases[] = {{"horizontal", 50, 0}, {"Horizontal", 0, -50}, {"", 0, -50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="20" height="20"><IMAGE_PARAM_KNOB param_id="gain" image="knob.png"
            images_count="3" pixel_range="100" orientation=")") +
                         c.orientation +
                         R"("/><MODEL><PARAM id="gain" min="0" max="10" default="0"/></MODEL></SKIN>)"));
        // The drag ends outside the 20 x 20 skin, at 60, 10 or 10, -40, so the knob has to go on
        // following the mouse beyond its own area. Half the range from 0 gives 5.
        Drag(10, 10, 10 + c.dx, 10 + c.dy);
        EXPECT_DOUBLE_EQ(Param("gain")->GetValue(), 5.0);
    }
}

// The loop flag as "<id>.loop" shows it; the skin links it so that it is published.
TEST_F(ParamControlElementsTest, ButtonsLoopUnlessLoopIsExactlyFalse)
{
    const struct
    {
        const char* element;
        // Null leaves the attribute out altogether. Only the exact word "false" turns the loop
        // off; "no" and "False" leave it on.
        const char* loop;
        double expected;
    } cases[] = {
        {"IMAGE_PARAM_BUTTON", nullptr, 1.0},     {"IMAGE_PARAM_BUTTON", "false", 0.0},
        {"IMAGE_PARAM_BUTTON", "no", 1.0},        {"IMAGE_PARAM_BUTTON", "False", 1.0},
        {"INVISIBLE_PARAM_BUTTON", nullptr, 1.0}, {"INVISIBLE_PARAM_BUTTON", "false", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " loop=" + (c.loop != nullptr ? c.loop : "(none)"));
        const std::string loop = c.loop != nullptr ? std::string(" loop=\"") + c.loop + "\"" : "";
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="40" height="40"><)") + c.element + R"( id="b" param_id="mode")" +
                         loop + R"(/>
            <MODEL><PARAM id="mode" min="0" max="3" default="0"/><PARAM id="copy" min="0" max="1" default="0"/>
                <PARAM_LINK from="b.loop" to="copy"/></MODEL></SKIN>)"));
        auto* published = Param("b.loop");
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.expected);
        // The parameter is found by the id b.loop, but its name is the plain word Loop.
        EXPECT_STREQ(published->GetInfo().GetName(), "Loop");
        // The expected value is 0 or 1, so subtracting it from 1 flips the flag and shows that it
        // can still be switched after the load.
        published->SetValue(1.0 - c.expected);
        EXPECT_DOUBLE_EQ(published->GetValue(), 1.0 - c.expected);
    }
}

TEST_F(ParamControlElementsTest, NoLoopParameterIsMadeWhereTheSkinDoesNotNameIt)
{
    // The same kind of button as above, but without a link that names b.loop, so the lookup must
    // come back empty.
    ASSERT_TRUE(Open(R"(<SKIN width="40" height="40"><INVISIBLE_PARAM_BUTTON id="b" param_id="mode"/>
        <MODEL><PARAM id="mode" min="0" max="3" default="0"/></MODEL></SKIN>)"));
    EXPECT_EQ(Find("b.loop"), nullptr);
}

// A named image that cannot be read fails the load; an unknown parameter fails it at connection.
TEST_F(ParamControlElementsTest, AMissingImageOrParameterFailsTheLoad)
{
    // The good images exist, so in each of the image rows missing.png is the only name that cannot
    // be read.
    WriteControlImages();
    // The row with the unknown parameter has to stay last, because the report read after the loop
    // is the one from the last open.
    const char* bodies[] = {
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="missing.png"/>)",
        R"(<IMAGE_PARAM_SLIDER param_id="gain" image="track.png" thumb_image="missing.png"/>)",
        R"(<IMAGE_PARAM_METER param_id="gain" image="meter.png" image_disabled="missing.png"/>)",
        R"(<IMAGE_PARAM_TOGGLE_SWITCH param_id="gain" image="missing.png"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="nothing" image="knob.png"/>)",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Open(std::string(R"(<SKIN width="40" height="40">)") + body +
                          R"(<MODEL><PARAM id="gain" min="0" max="10" default="5"/></MODEL></SKIN>)"));
    }
    const CReport report = LastReport();
    EXPECT_EQ(CountLines(report, "- error: nothing: Unknown identifier (object does not exist)."), 1u)
        << report.caption;
}

} // namespace
