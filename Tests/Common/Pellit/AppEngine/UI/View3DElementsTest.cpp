#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class View3DElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    bool OpenBody(const std::string& body, const std::string& model = "")
    {
        User::Testing::ResetDialogs();
        widget->SetShowReport(true);
        return Open(R"(<SKIN width="200" height="100">)" + body + "<MODEL>" + model + "</MODEL></SKIN>");
    }

    static std::size_t CountLines(const std::string& text) { return SkinUIFixture::CountLines(LastReport(), text); }

    // Links from each published id, so that the skin names them.
    static std::string LinksFrom(std::initializer_list<const char*> ids)
    {
        std::string model;
        int n = 0;
        for (const char* id : ids) {
            const std::string target = "copy" + std::to_string(n++);
            model += R"(<PARAM id=")" + target + R"(" min="-100" max="100"/><PARAM_LINK from=")" + id + R"(" to=")" +
                     target + R"("/>)";
        }
        return model;
    }
};

TEST_F(View3DElementsTest, AViewWithoutAttributesLooksFromTwoUnitsAwayWithoutRotationAndUnitRatios)
{
    ASSERT_TRUE(OpenBody(
        R"(<VIEW_3D id="v" width="60" height="40"/>)",
        LinksFrom({"v.x_ratio", "v.z_ratio", "v.transform.tx", "v.transform.tz", "v.transform.rx", "v.transform.ry"})));
    const struct
    {
        const char* id;
        double value;
    } expected[] = {{"v.x_ratio", 1.0},       {"v.z_ratio", 1.0},      {"v.transform.tx", 0.0},
                    {"v.transform.tz", -2.0}, {"v.transform.rx", 0.0}, {"v.transform.ry", 0.0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        auto* published = Param(e.id);
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), e.value);
    }
    // The parameter drives the view and reads it back.
    Param("v.transform.ry")->SetValue(30.0);
    EXPECT_NEAR(Param("v.transform.ry")->GetValue(), 30.0, 1e-4);
}

TEST_F(View3DElementsTest, AGivenViewpointIsReadAndKeptPersistentOnRequest)
{
    ASSERT_TRUE(OpenBody(R"(<VIEW_3D id="v" transform.tz="-5" transform.rx="45" persistent_viewpoint="true"/>)"));
    auto* tz = Param("v.transform.tz");
    ASSERT_NE(tz, nullptr);
    EXPECT_DOUBLE_EQ(tz->GetValue(), -5.0);
    EXPECT_NEAR(Param("v.transform.rx")->GetValue(), 45.0, 1e-4);
    for (const char* id :
         {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx", "v.transform.ry", "v.transform.rz"})
        EXPECT_NE(Model().GetPersistentObjects().Find(id), nullptr) << id;
}

TEST_F(View3DElementsTest, ObjectsOutsideAViewAndViewsInsideAViewAreRefused)
{
    const struct
    {
        const char* body;
        const char* error;
    } cases[] = {
        {R"(<COLOR_SURFACE_3D surface_id="map"/>)", "- error: Cannot create 3D Object outside of a 3D Viewer"},
        {R"(<GRID_3D/>)", "- error: Cannot create 3D Object outside of a 3D Viewer"},
        {R"(<VIEW_3D><VIEW_3D/></VIEW_3D>)", "- error: Cannot instantiate a 3D viewer within another"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(OpenBody(c.body, R"(<SURFACE id="map"/>)"));
        EXPECT_EQ(CountLines(c.error), 1u);
    }
}

TEST_F(View3DElementsTest, ObjectsInsideAViewPublishTheirStyleAndPositionsCount)
{
    const struct
    {
        const char* object;
        const char* id;
        double initial;
        double written;
    } cases[] = {
        {R"(<COLOR_SURFACE_3D id="o" surface_id="map"/>)", "o.draw_style", 2.0, 1.0},
        {R"(<COLOR_SURFACE_3D id="o" surface_id="map" draw_style="wireframe"/>)", "o.draw_style", 1.0, 2.0},
        {R"(<XY_CURVES_3D id="o" x_curve_id="ramp" y_curve_id="ramp"/>)", "o.positions_count", 1024.0, 16.0},
        // Nested objects are built inside their parent's group.
        {R"(<COLOR_SURFACE_3D surface_id="map"><XY_CURVES_3D id="o" x_curve_id="ramp" y_curve_id="ramp"
            positions_count="8"/></COLOR_SURFACE_3D>)",
         "o.positions_count", 8.0, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_TRUE(OpenBody(std::string(R"(<VIEW_3D width="40" height="40">)") + c.object + "</VIEW_3D>",
                             std::string(R"(<SURFACE id="map"/><FORMULA_CURVE id="ramp" formula="x"/>)") +
                                 R"(<PARAM id="copy" min="0" max="2000"/><PARAM_LINK from=")" + c.id +
                                 R"(" to="copy"/>)"));
        auto* published = Param(c.id);
        ASSERT_NE(published, nullptr);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.initial);
        published->SetValue(c.written);
        EXPECT_DOUBLE_EQ(published->GetValue(), c.written);
    }
}

} // namespace
