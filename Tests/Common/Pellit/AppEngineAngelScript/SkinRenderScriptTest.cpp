// A skin's 3D object drawn by its render script through the real script engine and its OpenGL binding.

#include "Common/Pellit/AppEngine/UI/SkinUIFixture.h"

#include "Common/Pellit/DataModel/Objects/Action.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SkinRenderScriptTest : public SkinUITest::SkinUIFixture
{
protected:
    bool OpenScene(const std::string& script)
    {
        widget->SetShowReport(true);
        User::Testing::ResetDialogs();
        return Open(R"(<SKIN width="80" height="60"><LAYER_STACK><VIEW_3D width="80" height="60">
            <GL_OBJECT_3D id="square" render_script=")" +
                    script + R"("/></VIEW_3D>
            <INVISIBLE_ACTION_BUTTON action="square.Invalidate" width="1" height="1"/></LAYER_STACK>
            <MODEL><PARAM id="square.red" min="0" max="1" default="1" exposed="true"/></MODEL></SKIN>)");
    }
};

// With red at 1 the colour is (1, 0, 1 - 1), pure red, and at 0 it is (0, 0, 1 - 0), pure blue.
// Pixel (40, 30) is the middle of the 80 by 60 picture, inside the square; (2, 2) lies near a
// corner, outside it.
TEST_F(SkinRenderScriptTest, TheRenderScriptDrawsWithTheModelsValuesThroughTheOpenGLBinding)
{
    ASSERT_TRUE(OpenScene("glColor3f(float(this.red), 0, 1 - float(this.red)); glRectf(-0.3, -0.3, 0.3, 0.3);"));
    EXPECT_TRUE(LastReport().lines.empty());
    EXPECT_EQ(MatchReference("ScriptSquare"), 0);
    EXPECT_EQ(Pixel(40, 30), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(2, 2), RGB(0, 0, 0));

    // The value reaches the drawing that "<id>.Invalidate" asks for.
    Param("square.red")->SetValue(0.0);
    auto* invalidate =
        Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstAction>(Find("square.Invalidate"));
    ASSERT_NE(invalidate, nullptr);
    invalidate->Execute();
    EXPECT_EQ(Pixel(40, 30), RGB(0, 0, 255));
}

// The fourth argument of glRectf is left out, which breaks the syntax, and Open must return false
// rather than accept a skin that cannot draw.
TEST_F(SkinRenderScriptTest, AScriptThatDoesNotCompileIsReportedAtTheElementsLine)
{
    EXPECT_FALSE(OpenScene("glColor3f(1, 0, 0); glRectf(-0.3, -0.3, 0.3, ;"));
    const CReport report = LastReport();
    bool placed = false;
    // One and the same report line must start with the error prefix and name the place. The
    // searched text ends at the colon after the line number, so the column may be anything.
    for (const std::string& line : report.lines)
        placed = placed || (line.find("- error: Error: ") == 0 && line.find("skin.xml(2:") != std::string::npos);
    EXPECT_TRUE(placed) << (report.lines.size() > 1 ? report.lines[1] : std::string());
}

// `$item_id$` becomes the item's id, bands[0] for the single item here. Green inside the square
// tells a script that ran from a picture left black.
TEST_F(SkinRenderScriptTest, TheRenderScriptOfACollectionItemDrawsLikeTheSkinsOwn)
{
    widget->SetShowReport(true);
    User::Testing::ResetDialogs();
    ASSERT_TRUE(Open(R"(<SKIN width="80" height="60"><VIEW_3D width="80" height="60">
        <COLLECTION id="bands" count="1"><GL_OBJECT_3D id="$item_id$.square"
          render_script="glColor3f(0, 1, 0); glRectf(-0.3, -0.3, 0.3, 0.3);"/></COLLECTION></VIEW_3D></SKIN>)"));
    EXPECT_TRUE(LastReport().lines.empty());
    EXPECT_EQ(Pixel(40, 30), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(2, 2), RGB(0, 0, 0));
}

// The box is visible, so frame.visible reads as 1 and gives the colour (1, 0, 0); a value of 0
// would give blue.
TEST_F(SkinRenderScriptTest, ARenderScriptReadsAStateThatTheUserInterfacePublishes)
{
    widget->SetShowReport(true);
    User::Testing::ResetDialogs();
    // The model's scripts are compiled at its close, before the user interface publishes anything.
    ASSERT_TRUE(Open(R"(<SKIN width="80" height="60"><EXPOSED_OBJECTS object_ids="frame.visible"/>
        <MODEL><PARAM id="level" min="0" max="1" default="0"/>
          <ACTION type="Script" id="raise" requires="level" script="level = 1;"/></MODEL>
        <LAYER_STACK><VIEW_3D width="80" height="60"><GL_OBJECT_3D id="square"
          render_script="glColor3f(float(frame.visible), 0, 1 - float(frame.visible)); glRectf(-0.3, -0.3, 0.3, 0.3);"/>
        </VIEW_3D><BOX id="frame" width="1" height="1" color="#000000"/>
        <INVISIBLE_ACTION_BUTTON action="raise" width="1" height="1"/></LAYER_STACK></SKIN>)"));
    EXPECT_TRUE(LastReport().lines.empty()) << (LastReport().lines.size() > 1 ? LastReport().lines[1] : "");
    EXPECT_EQ(Pixel(40, 30), RGB(255, 0, 0));
    auto* raise = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstAction>(Find("raise"));
    ASSERT_NE(raise, nullptr);
    // This action was compiled before frame.visible existed. Running it now shows that the first
    // scripts still reach their objects after the render script was built: level goes from 0 to 1.
    raise->Execute();
    EXPECT_EQ(Param("level")->GetValue(), 1.0);
}

// Colour keeps the two meanings of frame apart: the parameter is 0 and feeds green, the box's
// state is 1 and feeds red. Were frame.visible to read the parameter, the square would be (0, 0,
// 1), blue.
TEST_F(SkinRenderScriptTest, ARenderScriptReadsAStateThatTheUserInterfacePublishesUnderAModelObject)
{
    widget->SetShowReport(true);
    User::Testing::ResetDialogs();
    // "frame" is a parameter the model's scripts know; the box publishes "frame.visible" after.
    ASSERT_TRUE(Open(R"(<SKIN width="80" height="60"><EXPOSED_OBJECTS object_ids="frame.visible"/>
        <MODEL><PARAM id="frame" min="0" max="1" default="0"/>
          <ACTION type="Script" id="raise" requires="frame" script="frame = 1;"/></MODEL>
        <LAYER_STACK><VIEW_3D width="80" height="60"><GL_OBJECT_3D id="square"
          render_script="glColor3f(float(frame.visible), float(frame), 1 - float(frame.visible)); glRectf(-0.3, -0.3, 0.3, 0.3);"/>
        </VIEW_3D><BOX id="frame" width="1" height="1" color="#000000"/></LAYER_STACK></SKIN>)"));
    EXPECT_TRUE(LastReport().lines.empty()) << (LastReport().lines.size() > 1 ? LastReport().lines[1] : "");
    EXPECT_EQ(Pixel(40, 30), RGB(255, 0, 0));
}

// Both item actions add to the one level, 0 + 1 + 1 = 2, so the result needs both to run. Their
// scripts name no `requires`; level is named by the model's reset action, which is not run here.
TEST_F(SkinRenderScriptTest, AScriptActionOfEachCollectionItemRuns)
{
    widget->SetShowReport(true);
    User::Testing::ResetDialogs();
    ASSERT_TRUE(Open(R"(<SKIN width="80" height="60">
        <MODEL><PARAM id="level" min="0" max="10" default="0"/>
          <ACTION type="Script" id="reset" requires="level" script="level = 0;"/></MODEL>
        <ROW><INVISIBLE_ACTION_BUTTON action="reset" width="1" height="1"/>
        <COLLECTION id="bands" count="2"><ACTION type="Script" id="$item_id$.raise" script="level = level + 1;"/>
          <INVISIBLE_ACTION_BUTTON action="$item_id$.raise" width="1" height="1"/></COLLECTION></ROW></SKIN>)"));
    EXPECT_TRUE(LastReport().lines.empty()) << (LastReport().lines.size() > 1 ? LastReport().lines[1] : "");
    for (const char* id : {"bands[0].raise", "bands[1].raise"}) {
        auto* raise = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstAction>(Find(id));
        ASSERT_NE(raise, nullptr) << id;
        raise->Execute();
    }
    EXPECT_EQ(Param("level")->GetValue(), 2.0);
}

} // namespace
