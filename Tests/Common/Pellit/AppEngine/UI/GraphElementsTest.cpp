/*
 * Loads small skins whose graph elements are bound to a curve, surface or parameter, then checks
 * the drawn pixels, the lines of the loading report and the parameters the elements publish. Most
 * tests walk a table of cases: OpenBody wraps an element and its model lines in a skin, and the
 * test then reads the report or looks up objects by id. Each load replaces the state that the
 * lookups and the report helpers read, so results must be checked before the next case opens.
 */
#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GraphElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    // Opens a skin of the body and the model lines, with the loading report shown.
    bool OpenBody(const std::string& body, const std::string& model = "")
    {
        // Runs ahead of every load because the table tests open several skins in one test and read
        // LastReport after each of them.
        User::Testing::ResetDialogs();
        widget->SetShowReport(true);
        // The body stands before the model in the text, yet elements may name curves and
        // parameters declared in the model after them.
        return Open(R"(<SKIN width="300" height="120" layout_type="row" background_color="#000000"
            text_color="#FFFFFF">)" +
                    body + "<MODEL>" + model + "</MODEL></SKIN>");
    }

    // The last report, to show why a load failed.
    static std::string ReportText()
    {
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }

    // How many lines of the last report start with the text.
    static std::size_t CountStarting(const std::string& text)
    {
        std::size_t found = 0;
        // rfind with position 0 tries a match at the very start of the line and nowhere else, so a
        // text found further inside a line does not count.
        for (const std::string& line : LastReport().lines)
            found += line.rfind(text, 0) == 0 ? 1 : 0;
        return found;
    }

    // With margin and spacing of 5, the grid covers columns 5 to 94, the graph 100 to 179 and the
    // scale 185 to 194, all on rows 5 to 94. The pixel positions in the test below depend on these
    // numbers, so a changed width moves them.
    static constexpr const char* kPlots = R"(<SKIN width="200" height="100" layout_type="row" margin="5" spacing="5"
            background_color="#101820" text_color="#FFFFFF">
        <CURVE_GRID curve_id="ramp" width="90" height="90" color="#406080" x_positions_count="4"
            y_positions_count="4" x_subdiv_count="1" y_subdiv_count="1" subdiv_color="#203040" origin_color="#C0C0C0"/>
        <CURVE_GRAPH curve_id="ramp" width="80" height="90" color="#00FF00" anti_alias="false"/>
        <COLOR_SCALE param_info_id="gain.info" width="10" height="90" orientation="vertical" low_color="#0000FF"
            high_color="#FF0000"/>
        <MODEL>
            <FORMULA_CURVE id="ramp" formula="x" x_max="1" y_max="1"/>
            <PARAM id="gain" min="0" max="10" default="5"/>
        </MODEL>
    </SKIN>)";
};

TEST_F(GraphElementsTest, AGridACurveAndAColourScaleDrawAsTheReference)
{
    widget->SetShowReport(true);
    ASSERT_TRUE(Open(kPlots)) << ReportText();
    // The rising curve crosses the middle of its graph (row 90 - 45 - 1 of its 90 at column 40 of 80); its
    // bottom right lies under it, on the background.
    EXPECT_EQ(Pixel(100 + 40, 5 + 44), RGB(0x00, 0xFF, 0x00));
    // This is column 70 and row 80 of the graph. The line stands at 70 / 80 = 0.875 of the height
    // there, near row 10, so the background must show through.
    EXPECT_EQ(Pixel(100 + 70, 85), RGB(0x10, 0x18, 0x20));
    // The scale's ramp runs from blue at the bottom to red at the top.
    const COLORREF bottom = Pixel(190, 93);
    // Column 190 is the middle of the scale; rows 93 and 6 lie one pixel inside its lower and
    // upper ends, where the ramp must already have its pure end colours.
    const COLORREF topmost = Pixel(190, 6);
    EXPECT_EQ(GetBValue(bottom), 0xFF);
    EXPECT_EQ(GetRValue(bottom), 0x00);
    EXPECT_EQ(GetRValue(topmost), 0xFF);
    EXPECT_EQ(GetBValue(topmost), 0x00);
    EXPECT_EQ(MatchReference("GraphPlots"), 0);
}

TEST_F(GraphElementsTest, AGridWithoutAnyParameterInformationWarnsAndIsStillBuilt)
{
    // Parameter information on either axis is enough to silence the warning; one warning is
    // expected when both are absent.
    const struct
    {
        const char* attributes;
        std::size_t warnings;
    } cases[] = {
        {R"(width="40" height="40")", 1},
        {R"(y_param_info_id="gain.info" width="40" height="40")", 0},
        {R"(x_param_info_id="gain.info" width="40" height="40")", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The box fails the load so that the report always shows.
        ASSERT_FALSE(OpenBody(std::string("<GRID ") + c.attributes + "/><BOX fail=\"true\"/>",
                              R"(<PARAM id="gain" min="0" max="10" default="5"/>)"));
        // The failure comes from the box, so the warning count tells what the grid itself reported
        // without the grid failing the load.
        EXPECT_EQ(CountStarting("- warning: GRID, not connected to any parameter information (x or y)"), c.warnings);
    }
}

// (zoom - 1) x the size along the axis, published only where the skin names it.
TEST_F(GraphElementsTest, ExtraPixelsFollowTheZoomOfEachAxis)
{
    // The first case gives (3 - 1) x 200 = 400 from the width, and the y_zoom of 4 gives (4 - 1) x
    // 20 = 60 from the height. Without a zoom attribute the result is 0, which means a zoom of 1.
    const struct
    {
        const char* element;
        const char* id;
        double expected;
    } cases[] = {
        {R"(<GRID id="g" x_param_info_id="gain.info" y_param_info_id="gain.info" x_zoom="3" width="200" height="50"/>)",
         "g.x_extra_pixels", 400.0},
        {R"(<GRID id="g" x_param_info_id="gain.info" y_param_info_id="gain.info" y_zoom="2" width="200" height="50"/>)",
         "g.y_extra_pixels", 50.0},
        {R"(<CURVE_GRAPH id="g" curve_id="ramp" width="200" height="50"/>)", "g.x_extra_pixels", 0.0},
        {R"(<CURVE_GRAPH id="g" curve_id="ramp" x_zoom="3" width="100" height="50"/>)", "g.x_extra_pixels", 200.0},
        {R"(<CURVE_GRID id="g" curve_id="ramp" y_zoom="4" width="100" height="20"/>)", "g.y_extra_pixels", 60.0},
        {R"(<SURFACE_COLORMAP_2DPLOT id="g" surface_id="map" x_zoom="2" width="100" height="20"/>)", "g.x_extra_pixels",
         100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The link to "copy" is what names the published id; without such a reference the lookup
        // below would find nothing. The range of "copy" up to 1000 has room for the largest
        // expected value, 400.
        ASSERT_TRUE(OpenBody(c.element, std::string(R"(<PARAM id="gain" min="0" max="10" default="5"/>
            <FORMULA_CURVE id="ramp" formula="x"/><SURFACE id="map"/><PARAM id="copy" min="0" max="1000"/>
            <PARAM_LINK from=")") + c.id + R"(" to="copy"/>)"))
            << ReportText();
        Pellit::Runtime::IDynamicObject* object = Find(c.id);
        ASSERT_NE(object, nullptr);
        auto* published = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstCaptureParam>(object);
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.expected);
        // The name in the parameter's information is the full id here, unlike the cell properties,
        // which carry a description such as "H Margin".
        EXPECT_STREQ(published->GetInfo().GetName(), c.id);
    }
}

TEST_F(GraphElementsTest, PublishedSwitchesReadAndWriteTheGraph)
{
    // Each written value differs from the initial one, so reading it back cannot succeed on the
    // old value. The "no" case expects 1.0: that word does not switch anti_alias off, while
    // "false" does.
    const struct
    {
        const char* element;
        const char* id;
        double initial;
        double written;
    } cases[] = {
        {R"(<CURVE_GRAPH id="g" curve_id="ramp"/>)", "g.anti_alias", 1.0, 0.0},
        {R"(<CURVE_GRAPH id="g" curve_id="ramp" anti_alias="no"/>)", "g.anti_alias", 1.0, 0.0},
        {R"(<XY_CURVES_GRAPH id="g" x_curve_id="ramp" y_curve_id="ramp" anti_alias="false"/>)", "g.anti_alias", 0.0,
         1.0},
        {R"(<XY_CURVES_GRAPH id="g" x_curve_id="ramp" y_curve_id="ramp"/>)", "g.graph_style", 0.0, 1.0},
        {R"(<XY_CURVES_GRAPH id="g" x_curve_id="ramp" y_curve_id="ramp" graph_style="curve"/>)", "g.graph_style", 1.0,
         0.0},
        {R"(<XY_CURVES_GRAPH id="g" x_curve_id="ramp" y_curve_id="ramp"/>)", "g.positions_count", 1024.0, 64.0},
        {R"(<CURVE_OVER_TIME_COLOR_MAP id="g" curve_id="ramp"/>)", "g.paused", 0.0, 1.0},
        {R"(<CURVE_OVER_TIME_COLOR_MAP id="g" curve_id="ramp" paused="true"/>)", "g.paused", 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.id);
        ASSERT_TRUE(OpenBody(c.element, std::string(R"(<FORMULA_CURVE id="ramp" formula="x"/>
            <PARAM id="copy" min="0" max="2000"/><PARAM_LINK from=")") +
                                            c.id + R"(" to="copy"/>)"))
            << ReportText();
        // Param yields a parameter that can be written, where the test above asks for the
        // read-only interface.
        auto* published = Param(c.id);
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.initial);
        published->SetValue(c.written);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.written);
    }
}

TEST_F(GraphElementsTest, ExposuresNobodyNamesAreNotMade)
{
    // Both elements have ids and load without error, so the absent objects below can be put down
    // to nobody naming them.
    ASSERT_TRUE(OpenBody(R"(<XY_CURVES_GRAPH id="g" x_curve_id="ramp" y_curve_id="ramp"/>
        <CURVE_OVER_TIME_COLOR_MAP id="t" curve_id="ramp"/>)",
                         R"(<FORMULA_CURVE id="ramp" formula="x"/>)"));
    for (const char* id : {"g.anti_alias", "g.graph_style", "g.positions_count", "g.x_extra_pixels", "t.paused"})
        EXPECT_EQ(Find(id), nullptr) << id;
}

TEST_F(GraphElementsTest, GraphsOtherThanTheGridWithoutABindingLoadSilently)
{
    // The 3D elements are tried inside a VIEW_3D, all in one case; the others stand directly in
    // the skin.
    for (const char* element :
         {"<RULER/>", "<COLOR_SCALE/>", "<CURVE_GRAPH/>", "<XY_CURVES_GRAPH/>", "<CURVE_GRID/>", "<CURVE_XSCALE/>",
          "<CURVE_YSCALE/>", "<SURFACE_COLORMAP_2DPLOT/>", "<CURVE_OVER_TIME_COLOR_MAP/>",
          R"(<VIEW_3D><GRID_3D/><COLOR_SURFACE_3D/><XY_CURVES_3D/></VIEW_3D>)"}) {
        SCOPED_TRACE(element);
        EXPECT_TRUE(OpenBody(element)) << ReportText();
        // The load succeeding is not enough, since a warning does not fail it; the report must
        // have no line at all.
        EXPECT_TRUE(LastReport().lines.empty()) << ReportText();
    }
}

TEST_F(GraphElementsTest, AnUnknownOrWronglyTypedObjectFailsTheLoad)
{
    // "gain" exists in the model of every case but is a parameter, so the second case fails on its
    // type and not on its absence. Its expected text stops after "Unknown " because the comparison
    // is by prefix.
    const struct
    {
        const char* element;
        const char* error;
    } cases[] = {
        {R"(<CURVE_GRAPH curve_id="nothing"/>)", "- error: nothing: Unknown identifier (object does not exist)."},
        {R"(<CURVE_XSCALE curve_id="gain"/>)", "- error: gain: Unknown "},
        {R"(<SURFACE_COLORMAP_2DPLOT surface_id="nothing"/>)",
         "- error: nothing: Unknown identifier (object does not exist)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(OpenBody(c.element, R"(<PARAM id="gain" min="0" max="10" default="5"/>)"));
        // Exactly one line means that the fault is reported and is not repeated by a second pass
        // over the skin.
        EXPECT_EQ(CountStarting(c.error), 1u);
    }
}

} // namespace
