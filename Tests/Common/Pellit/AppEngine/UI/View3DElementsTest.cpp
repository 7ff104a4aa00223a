/*
 * Opens skins with 3D views and checks the parameters they publish, the errors they report and the
 * pixels they draw. The first fixture wraps a body and a model into a skin and reads the last
 * report. The second adds a script engine whose scripts are short commands carried out as OpenGL
 * calls and noted in a journal. The journal tells whether and how often a script ran, while
 * reference pictures and colour searches tell where and how objects were drawn. The script engine
 * factory must be set before the skin is opened.
 */
#include "ElementTestKit.h"
#include "SkinUIFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/SkinEngine/RecordingScriptEngine.h"

namespace {

class View3DElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    bool OpenBody(const std::string& body, const std::string& model = "")
    {
        // Recorded dialogs are cleared before every open, so the report read afterwards belongs to
        // this skin and not to an earlier case.
        User::Testing::ResetDialogs();
        widget->SetShowReport(true);
        return Open(R"(<SKIN width="200" height="100">)" + body + "<MODEL>" + model + "</MODEL></SKIN>");
    }

    // This overload hides the base's function of the same name, so the call has to be qualified.
    static std::size_t CountLines(const std::string& text) { return SkinUIFixture::CountLines(LastReport(), text); }
    static std::string ReportText()
    {
        // Joins the lines so that a failed assertion can print the whole report.
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }

    // Links from each published id, so that the skin names them.
    static std::string LinksFrom(std::initializer_list<const char*> ids)
    {
        std::string model;
        int n = 0;
        for (const char* id : ids) {
            // The counter keeps the target ids unique. For "v.x_ratio" as the first id the result
            // is a PARAM "copy0" and a link from "v.x_ratio" to it; the next id gets "copy1".
            const std::string target = "copy" + std::to_string(n++);
            model += R"(<PARAM id=")" + target + R"(" min="-100" max="100"/><PARAM_LINK from=")" + id + R"(" to=")" +
                     target + R"("/>)";
        }
        return model;
    }
};

TEST_F(View3DElementsTest, AViewWithoutAttributesLooksFromTwoUnitsAwayWithoutRotationAndUnitRatios)
{
    // The view is given only an id and a size, so the values below are its defaults. The model
    // links from each of the six ids.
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
    // The tolerance allows for rounding when the angle is read back from the view.
    EXPECT_NEAR(Param("v.transform.ry")->GetValue(), 30.0, 1e-4);
}

TEST_F(View3DElementsTest, AGivenViewpointIsReadAndKeptPersistentOnRequest)
{
    // No link names these parameters, yet they must be found when the viewpoint is persistent.
    ASSERT_TRUE(OpenBody(R"(<VIEW_3D id="v" transform.tz="-5" transform.rx="45" persistent_viewpoint="true"/>)"));
    auto* tz = Param("v.transform.tz");
    ASSERT_NE(tz, nullptr);
    EXPECT_DOUBLE_EQ(tz->GetValue(), -5.0);
    EXPECT_NEAR(Param("v.transform.rx")->GetValue(), 45.0, 1e-4);
    // All six are expected, including tx, ty, ry and rz, which the skin does not set.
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
        // The surface "map" exists in the model, so a missing surface cannot be the cause of the
        // refusal.
        EXPECT_FALSE(OpenBody(c.body, R"(<SURFACE id="map"/>)"));
        // Exactly one line: the refusal must be neither lost nor reported twice.
        EXPECT_EQ(CountLines(c.error), 1u);
    }
}

TEST_F(View3DElementsTest, ObjectsInsideAViewPublishTheirStyleAndPositionsCount)
{
    // Each written value differs from the initial one, so reading it back shows that the write
    // arrived. Without an attribute the draw style starts at 2 and the positions count at 1024.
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
        // The link makes the skin name the published parameter, and the range of "copy" up to 2000
        // has room for the 1024 positions.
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

TEST_F(View3DElementsTest, AnObjectsOpacityFadesWhatItDrawsOverTheViewsBackground)
{
    // A white surface over the view's black: at 0.5 it shows mid-grey, written to 1 through its binding,
    // white.
    ASSERT_TRUE(
        OpenBody(R"(<VIEW_3D width="60" height="60"><COLOR_SURFACE_3D id="o" surface_id="map")"
                 R"( low_color="#FFFFFF" high_color="#FFFFFF" opacity="0.5"/></VIEW_3D>)",
                 R"(<SURFACE id="map"/><PARAM id="copy" min="0" max="1"/><PARAM_LINK from="o.opacity" to="copy"/>)"));
    // Half of 255 is 127.5, so equal channels from 120 to 136 count as mid-grey and leave room for
    // rounding.
    auto grey = [](COLORREF pixel) {
        return GetRValue(pixel) == GetGValue(pixel) && GetGValue(pixel) == GetBValue(pixel) &&
               GetRValue(pixel) >= 120 && GetRValue(pixel) <= 136;
    };
    const SkinUITest::CShownPixels half(widget->GetHandle());
    // The width is only compared with a lower limit, because the size of the surface on screen
    // depends on the projection.
    EXPECT_GT(half.FindIf(grey).Width(), 10);
    EXPECT_LT(half.Find(RGB(255, 255, 255)).Width(), 1);
    ASSERT_NE(Param("o.opacity"), nullptr);
    EXPECT_DOUBLE_EQ(Param("o.opacity")->GetValue(), 0.5);
    // The test asks for no repaint, so writing the parameter must be enough to change the picture.
    Param("o.opacity")->SetValue(1.0);
    const SkinUITest::CShownPixels full(widget->GetHandle());
    EXPECT_GT(full.Find(RGB(255, 255, 255)).Width(), 10);
    EXPECT_LT(full.FindIf(grey).Width(), 1);
}

// Render scripts in a small language of GL calls: "quad r g b" fills a square of side 0.5 around the
// object's origin; "leak" leaves matrices pushed, moved and the projection matrix selected, as a careless
// script would.
class CGLCommand : public Pellit::Core::ICommand
{
public:
    // The journal is held by reference and must outlive the command; the code is the command's own
    // copy.
    CGLCommand(ZMTest::Journal& journal, std::string code) : journal(journal), code(std::move(code)) {}
    void Execute() override
    {
        // The full text is noted on every run, before any drawing, so that runs can be counted per
        // script.
        journal.push_back(code);
        std::istringstream words(code);
        std::string word;
        words >> word;
        if (word == "quad") {
            // The colours start at zero, so a script with no numbers draws black.
            float r = 0, g = 0, b = 0;
            words >> r >> g >> b;
            glColor3f(r, g, b);
            glBegin(GL_QUADS);
            glVertex3f(-0.25f, -0.25f, 0.0f);
            glVertex3f(0.25f, -0.25f, 0.0f);
            glVertex3f(0.25f, 0.25f, 0.0f);
            glVertex3f(-0.25f, 0.25f, 0.0f);
            glEnd();
        } else if (word == "leak") {
            // Three pushes without a pop, each moved by 0.5, leave the origin shifted by 1.5 in x
            // and y. Unless the state is put back, the objects drawn next inherit that shift and
            // the wrong matrix mode.
            for (int i = 0; i < 3; ++i) {
                glPushMatrix();
                glTranslatef(0.5f, 0.5f, 0.0f);
            }
            glMatrixMode(GL_PROJECTION);
        }
    }

private:
    ZMTest::Journal& journal;
    std::string code;
};

// Records the libraries and snippets it is asked for, and hands out commands that really draw, so
// a test can check both the requests and the picture.
class CGLEngine : public ZMTest::CRecordingEngine
{
public:
    using CRecordingEngine::CRecordingEngine;
    bool RequireLibrary(const char* name) override
    {
        // Every request is recorded, repeated ones too. The answer is always yes, since the
        // commands call OpenGL directly and need no binding.
        libraries.emplace_back(name);
        return true;
    }
    Pellit::Core::ICommand* CreateScriptCommand(const char* code, const char* thisName, const char* section,
                                                int line) override
    {
        // An object without an id passes a null name, which is stored as "(null)" because a
        // std::string cannot be made from a null pointer.
        snippets.push_back({code, thisName != nullptr ? thisName : "(null)", section, line});
        return new CGLCommand(journal, code);
    }
    std::vector<std::string> libraries;
};

class CGLEngineFactory : public Pellit::AppEngine::IAppScriptEngineFactory
{
public:
    // The engine is handed to the caller; "last" only points to the newest one for the checks. All
    // engines of this factory write to the same journal.
    Pellit::AppEngine::IAppScriptEngine* CreateScriptEngine() override { return last = new CGLEngine(journal); }
    ZMTest::Journal journal;
    CGLEngine* last = nullptr;
};

class GLObject3DTest : public View3DElementsTest
{
protected:
    // Call this before opening a skin. It is a separate step so that a test can also open one
    // without any script engine.
    void UseScripts() { widget->GetUIFactory().GetModelFactory().SetScriptEngineFactory(&scripts); }

    std::size_t Runs(const std::string& code) const
    {
        // Counts over the whole life of the fixture, so a test interested in later runs has to
        // compare with an earlier count.
        return static_cast<std::size_t>(std::count(scripts.journal.begin(), scripts.journal.end(), code));
    }

    CGLEngineFactory scripts;
};

TEST_F(GLObject3DTest, AScriptObjectNeedsAViewAScriptEngineAndARenderScript)
{
    const struct
    {
        const char* name;
        // The case without an engine has to come first: UseScripts is not undone, so the engine
        // remains set for the cases after it.
        bool engine;
        const char* body;
        const char* error;
    } cases[] = {
        {"without scripts", false, R"(<VIEW_3D><GL_OBJECT_3D render_script="quad 1 0 0"/></VIEW_3D>)",
         "- error: no script engine available, cannot use script."},
        {"outside a view", true, R"(<GL_OBJECT_3D render_script="quad 1 0 0"/>)",
         "- error: Cannot create 3D Object outside of a 3D Viewer"},
        {"empty script", true, R"(<VIEW_3D><GL_OBJECT_3D render_script=""/></VIEW_3D>)",
         "- error: render_script attribute is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.engine)
            UseScripts();
        // The result of the open is not looked at; the report line and the journal decide.
        OpenBody(c.body);
        EXPECT_EQ(CountLines(c.error), 1u) << ReportText();
        EXPECT_EQ(Runs("quad 1 0 0"), 0u);
    }
}

TEST_F(GLObject3DTest, TheRenderScriptDrawsInsideItsObjectAndLeavesTheViewsMatricesAsTheyWere)
{
    UseScripts();
    // This test calls Open directly and not OpenBody, so it has to switch the report on itself.
    widget->SetShowReport(true);
    // A red square on the left, a careless script, then a green square moved right: the careless one
    // must not move the green one.
    ASSERT_TRUE(Open(R"(<SKIN width="120" height="80"><LAYER_STACK><VIEW_3D id="v" width="120" height="80">
        <GL_OBJECT_3D id="red" x_position="-0.5" render_script="quad 1 0 0"/>
        <GL_OBJECT_3D render_script="leak"/>
        <GL_OBJECT_3D id="green" x_position="0.5" render_script="quad 0 1 0">
            <GL_OBJECT_3D y_position="0.6" render_script="quad 0 0 1"/>
        </GL_OBJECT_3D></VIEW_3D><INVISIBLE_ACTION_BUTTON action="red.Invalidate" width="1" height="1"/></LAYER_STACK>
        <MODEL><PARAM id="shown" min="0" max="1" default="1"/><PARAM_LINK from="green.visible" to="shown"/></MODEL>
        </SKIN>)"))
        << ReportText();
    ASSERT_NE(scripts.last, nullptr);
    // Each object asks; the engine enables the binding once.
    EXPECT_EQ(scripts.last->libraries, std::vector<std::string>(4, "OpenGL"));
    // The snippets follow the order of the document: red, the careless one, green, then the child
    // of green.
    ASSERT_EQ(scripts.last->snippets.size(), 4u);
    EXPECT_EQ(scripts.last->snippets[0].thisName, "red");
    // The second object has no id, so its script gets no name for itself.
    EXPECT_EQ(scripts.last->snippets[1].thisName, "(null)");
    // The section is the normalized path of the skin file, and together with the line it says
    // where a script came from.
    EXPECT_EQ(scripts.last->snippets[0].section,
              std::string(Pellit::AppEngine::NormalizeFilePath((folder / "skin.xml").string().c_str()).c_str()));
    EXPECT_EQ(scripts.last->snippets[0].line, 1);
    EXPECT_EQ(MatchReference("ScriptObjects3D"), 0);
    // Only a lower limit is checked, since the number of repaints is not fixed.
    EXPECT_GT(Runs("quad 0 0 1"), 0u);

    // Invalidate draws again; a hidden object draws neither its script nor its children.
    auto* invalidate =
        Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstAction>(Find("red.Invalidate"));
    ASSERT_NE(invalidate, nullptr);
    Param("green.visible")->SetValue(0.0);
    // Both counts are taken after green was hidden, so runs from before that do not count.
    const std::size_t before = Runs("quad 1 0 0");
    const std::size_t childBefore = Runs("quad 0 0 1");
    invalidate->Execute();
    // Invalidating only asks for a repaint; the drawing comes when the messages are processed.
    User::Testing::PumpUntilIdle();
    // The red script must have run again. Without that, the unchanged count of the hidden child
    // below would prove nothing.
    EXPECT_GT(Runs("quad 1 0 0"), before);
    EXPECT_EQ(Runs("quad 0 0 1"), childBefore);
}

} // namespace
