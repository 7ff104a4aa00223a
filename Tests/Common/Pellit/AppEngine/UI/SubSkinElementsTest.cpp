/*
 * The tests load a white skin with PSML_WIDGET or PSML_WINDOW elements in it and check pixels,
 * published model values and loading reports to see what became of the embedded skins. Most write
 * the files a sub-skin refers to, open the parent skin through the fixture, and then look at the
 * result. Table-driven tests reset the recorded dialogs where they judge reports, and destroy the
 * widget at the end of a round so that the next one starts from an unloaded skin. The last test
 * also depends on the fixture's registered action type and its run counter.
 */
#include <gtest/gtest.h>

#include <string>

#include "SubSkinFixture.h"

using namespace Pellit;
using namespace SkinUITest;

namespace {

using SubSkinElementsTest = SubSkinFixture;

TEST_F(SubSkinElementsTest, SubSkinsAreShownWhereTheirElementsStand)
{
    // The file has to exist before Open, because the parent's load also loads its sub-skins.
    WriteSkin(kBlueSubSkin, "sub.xml");
    ASSERT_TRUE(Open(R"(<SKIN background_color="#FFFFFF" width="200" height="100">
        <ROW><BOX color="#FF0000" width="30" height="30"/><PSML_WIDGET id="w" src="sub.xml"/>
            <PSML_WIDGET innerPSML="&lt;SKIN background_color=&quot;#FFFF00&quot; width=&quot;30&quot; height=&quot;20&quot;/&gt;"/></ROW>
        <MODEL><PARAM_LINK from="w.loaded" to="seen"/><PARAM id="seen"/></MODEL>
    </SKIN>)"));
    // The row of 120 x 40 stands in the middle, the green box in the middle of the file's sub-skin.
    EXPECT_TRUE(Near(Pixel(55, 50), 255, 0, 0));
    // The row covers x 40 to 160 and y 30 to 70: the red box takes x 40 to 70, the file's sub-skin
    // 70 to 130 and the inline one 130 to 160. The green box fills 90 to 110 by 40 to 60, so (100,
    // 50) hits it, while (75, 35) hits only the blue around it.
    EXPECT_TRUE(Near(Pixel(100, 50), 0, 255, 0));
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(145, 50), 255, 255, 0));
    EXPECT_TRUE(Near(Pixel(20, 20), 255, 255, 255));
    EXPECT_EQ(MatchReference("SubSkin"), 0);
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << ReportText();
}

// One way of giving a PSML_WIDGET its source, with the outcome expected of it.
struct CSourceCase
{
    const char* name;
    std::string element;
    // The colour at the middle of the skin, and w.loaded.
    int r, g, b;
    // Compared with ConstValue, which gives -1 when the parameter is missing, so an expected 0
    // also proves that an unloaded sub-skin still publishes w.loaded.
    double loaded;
    // Whether a message box is expected. Of the failing sources only the malformed file raises
    // one; a path that yields no file stays silent.
    bool report;
};

TEST_F(SubSkinElementsTest, TheFileWinsOverTheMarkupAndAMissingFileIsSilent)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    // ROW is never closed, so the file exists but cannot be parsed.
    WriteSkin("<SKIN><ROW></SKIN>", "broken.xml");
    // The inline skin is an attribute value, so its own brackets and quotes are written as
    // entities. Its green differs from the file's blue background, which shows in the "both" case
    // which source was used.
    const std::string kGreen =
        R"(innerPSML="&lt;SKIN background_color=&quot;#00FF00&quot; width=&quot;60&quot; height=&quot;40&quot;/&gt;")";
    const CSourceCase cases[] = {
        {"file", R"(<PSML_WIDGET id="w" src="sub.xml"/>)", 0, 0, 255, 1.0, false},
        {"markup", std::string(R"(<PSML_WIDGET id="w" )") + kGreen + "/>", 0, 255, 0, 1.0, false},
        {"both", std::string(R"(<PSML_WIDGET id="w" src="sub.xml" )") + kGreen + "/>", 0, 0, 255, 1.0, false},
        // The sub-skin's widget stays a light widget: a native adapter would own and delete it.
        {"system widget",
         R"(<PSML_WIDGET id="w" innerPSML="&lt;SKIN system_widget=&quot;true&quot; background_color=&quot;#00FF00&quot; width=&quot;60&quot; height=&quot;40&quot;/&gt;"/>)",
         0, 255, 0, 1.0, false},
        {"neither", R"(<PSML_WIDGET id="w"/>)", 255, 255, 255, 0.0, false},
        {"missing file", R"(<PSML_WIDGET id="w" src="none.xml"/>)", 255, 255, 255, 0.0, false},
        {"a folder", R"(<PSML_WIDGET id="w" src="."/>)", 255, 255, 255, 0.0, false},
        {"broken file", R"(<PSML_WIDGET id="w" src="broken.xml"/>)", 255, 255, 255, 0.0, true},
    };
    for (const CSourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the boxes of earlier rounds, so that a report from one case cannot satisfy or
        // fail another.
        User::Testing::ResetDialogs();
        ASSERT_TRUE(OpenWith(c.element, R"(<PARAM id="seen"/><PARAM_LINK from="w.loaded" to="seen"/>)"));
        // A 60 x 40 sub-skin in the middle of 200 x 100 covers x 70 to 130 and y 30 to 70. This
        // point lies 5 pixels inside its corner, clear of the blue skin's green box, and shows the
        // parent's white when nothing is loaded.
        EXPECT_TRUE(Near(Pixel(75, 35), c.r, c.g, c.b));
        EXPECT_EQ(ConstValue("w.loaded"), c.loaded);
        EXPECT_EQ(!User::Testing::MessageBoxCalls().empty(), c.report) << ReportText();
        widget->Destroy();
    }
}

// The outer skin comes from a buffer, so there is no file path to compare a sub-skin's source
// with. A folder and a missing file must therefore end as quiet failures and not as a skin that
// embeds itself.
TEST_F(SubSkinElementsTest, ASkinFromMemoryHasNoFileThatASubSkinCouldRepeat)
{
    for (const char* src : {".", "none.xml"}) {
        SCOPED_TRACE(src);
        User::Testing::ResetDialogs();
        ASSERT_TRUE(widget->OpenSkinBuffer(
            *host, (std::string(R"(<SKIN width="20" height="20"><PSML_WIDGET src=")") + src + R"("/></SKIN>)").c_str(),
            true));
        EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << ReportText();
        widget->Destroy();
    }
}

// One write to a published source object and the background expected after it.
struct CWriteCase
{
    const char* id;
    const char* text;
    COLORREF shown;
};

TEST_F(SubSkinElementsTest, WritingThePublishedSourcesChangesWhatTheSubSkinShows)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    WriteSkin(R"(<SKIN background_color="#00FF00" width="60" height="40"/>)", "green.xml");
    // The rounds build on each other within one open skin. The last write decides: markup replaces
    // the file before it, although in the element a file wins over markup, and a file then
    // replaces that markup.
    const CWriteCase cases[] = {
        {"w.src", "green.xml", RGB(0, 255, 0)},
        {"w.innerPSML", R"(<SKIN background_color="#FF0000" width="60" height="40"/>)", RGB(255, 0, 0)},
        {"w.src", "sub.xml", RGB(0, 0, 255)},
    };
    // Both source objects are exposed by id here, and Find looks them up by the same ids below.
    ASSERT_TRUE(
        OpenWith(R"(<PSML_WIDGET id="w" src="sub.xml"/>)", R"(<EXPOSED_OBJECTS object_ids="w.src;w.innerPSML"/>)"));
    for (const CWriteCase& c : cases) {
        SCOPED_TRACE(c.text);
        Runtime::IDynamicObject* object = Find(c.id);
        auto* text =
            object != nullptr ? Runtime::GetDynamicInterface<DataModel::Objects::ICaptureString>(object) : nullptr;
        ASSERT_NE(text, nullptr);
        text->SetValue(c.text);
        // The new text reads back at once; the picture is checked after it, since Pixel lets a
        // pending reload run before it looks.
        EXPECT_STREQ(text->GetValue(), c.text);
        EXPECT_EQ(Pixel(75, 35), c.shown);
    }
}

// A skin that reaches itself again, directly or by a detour, and the file at which the loop is
// noticed.
struct CRecursionCase
{
    const char* name;
    const char* skin;
    // The file named in the last report.
    const char* repeated;
};

TEST_F(SubSkinElementsTest, ASkinEmbeddingItselfEndsWithAnError)
{
    // self.xml closes a loop of one file, a.xml and b.xml a loop of two. Opening a skin that
    // embeds a.xml goes a.xml, b.xml, a.xml, so the error names a.xml as the file met twice.
    WriteSkin(R"(<SKIN width="20" height="20"><PSML_WIDGET src="self.xml"/></SKIN>)", "self.xml");
    WriteSkin(R"(<SKIN width="20" height="20"><PSML_WIDGET src="b.xml"/></SKIN>)", "a.xml");
    WriteSkin(R"(<SKIN width="20" height="20"><PSML_WIDGET src="a.xml"/></SKIN>)", "b.xml");
    // Markup has no path of its own, yet the chain must still know the file around it: the inline
    // skin embeds skin.xml, the very file that is being shown.
    constexpr const char* kSelfInline =
        R"(<SKIN width="50" height="50"><PSML_WIDGET innerPSML="&lt;SKIN&gt;&lt;PSML_WIDGET src=&quot;skin.xml&quot;/&gt;&lt;/SKIN&gt;"/></SKIN>)";
    const CRecursionCase cases[] = {
        {"the shown skin", R"(<SKIN width="50" height="50"><PSML_WIDGET src="skin.xml"/></SKIN>)", "skin.xml"},
        {"a sub-skin", R"(<SKIN width="50" height="50"><PSML_WIDGET src="self.xml"/></SKIN>)", "self.xml"},
        {"through another", R"(<SKIN width="50" height="50"><PSML_WIDGET src="a.xml"/></SKIN>)", "a.xml"},
        {"from markup", kSelfInline, "skin.xml"},
    };
    for (const CRecursionCase& c : cases) {
        SCOPED_TRACE(c.name);
        User::Testing::ResetDialogs();
        // The outer skin still opens; only the embedding that would repeat is refused.
        ASSERT_TRUE(Open(c.skin));
        const std::string expected = "- error: " + (folder / c.repeated).string() + ": the skin embeds itself";
        // Exactly one line, so the error is neither lost on its way out of the nested sub-skins
        // nor repeated by each level.
        EXPECT_EQ(CountLines(LastReport(), expected), 1u) << ReportText();
        widget->Destroy();
    }
}

// The loaded sub-skins at and below the light widget.
std::size_t CountLoaded(GUI::ILightWidget& light)
{
    std::size_t count = 0;
    // A sub-skin whose load was refused still has its widget in the tree, so it is the loaded
    // state that counts and not the type alone.
    if (auto* sub = dynamic_cast<AppEngine::CGUISubSkinLightWidget*>(&light))
        count += sub->IsLoaded() ? 1 : 0;
    // The iterator is handed to the caller, who has to delete it.
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(light.CreateChildIterator());
    for (children->First(); !children->IsDone(); children->Next())
        count += CountLoaded(children->GetCurrent());
    return count;
}

TEST_F(SubSkinElementsTest, SubSkinsThatEmbedSeveralOthersAtEveryLevelStopAtABound)
{
    // Four sub-skins of the next level in each of seven levels: 4^7 loads without a bound.
    for (int level = 0; level < 7; ++level) {
        // Level 0 embeds level 1 and so on until level 6 embeds level 7, which ends the chain. One
        // level0.xml would need 1 + 4 + 16 + ... + 16384 = 21845 loads, and the three below
        // together 65535.
        const std::string next = "level" + std::to_string(level + 1) + ".xml";
        std::string text = "<SKIN><ROW>";
        for (int copy = 0; copy < 4; ++copy)
            text += R"(<PSML_WIDGET src=")" + next + R"("/>)";
        WriteSkin(text + "</ROW></SKIN>", ("level" + std::to_string(level) + ".xml").c_str());
    }
    WriteSkin(R"(<SKIN width="2" height="2"/>)", "level7.xml");
    // Three of them in the shown skin share one bound.
    ASSERT_TRUE(OpenWith(R"(<ROW><PSML_WIDGET src="level0.xml"/><PSML_WIDGET src="level0.xml"/>
        <PSML_WIDGET src="level0.xml"/></ROW>)"));
    // Refusals must be visible to the user, so they are looked for in the text of the shown boxes.
    std::size_t refused = 0;
    for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
        refused += call.text.find("took 256 loads") != std::string::npos ? 1 : 0;
    EXPECT_GT(refused, 0u);
    std::size_t loaded = 0;
    // Light widgets hang below native adapters, so each root is cast to its adapter before its
    // light widget tree is walked.
    widget->GetSkinData().ForEachWidgetRoot([&loaded](GUI::IWidget& root) {
        if (auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(&root))
            loaded += CountLoaded(*adapter->GetRootWidget());
    });
    // More than the three outer ones: reaching the bound stops further loads but does not undo
    // those already made.
    EXPECT_GT(loaded, 3u) << "the outer sub-skins stay";
    // The count runs over all three outer sub-skins together, so a bound kept separately for each
    // of them could exceed it.
    EXPECT_LE(loaded, std::size_t{AppEngine::CGUISubSkinLightWidget::MaxBuilds});
}

// The parent declares "gain" but none of its own widgets use it; the only reference is the button
// in sub.xml.
TEST_F(SubSkinElementsTest, ASubSkinUsesTheParentsObjectsThatOnlyItNames)
{
    WriteSkin(R"(<SKIN width="60" height="40"><INVISIBLE_PARAM_BUTTON param_id="gain" width="60" height="40"/></SKIN>)",
              "sub.xml");
    ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET src="sub.xml"/>)", R"(<PARAM id="gain" min="0" max="10" default="5"/>)"));
    AppEngine::CGUISubSkinLightWidget* sub = SubSkin();
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(Find("gain"), nullptr) << "made for the sub-skin alone";
    // The pointers are compared, not the values: both models must hold the same object, so that a
    // change on one side is seen on the other.
    EXPECT_EQ(sub->GetSkinUI().GetModel().GetObjects().Find("gain"), Find("gain"));
}

// A set of import flags and what sub.xml can still resolve under it.
struct CImportCase
{
    const char* name;
    const char* flags;
    // The colour of the sub-skin's background (a variable; black when unreadable) and whether its box (a
    // DEFINE alias; an unknown element is skipped) is there.
    COLORREF background;
    // When false, the point in the middle shows the background instead of the box.
    bool box;
};

TEST_F(SubSkinElementsTest, ImportFlagsWithholdTheParentsVariablesOrDefines)
{
    // The file defines neither COLOUR nor GREENBOX, so both can come only from the parent.
    WriteSkin(R"(<SKIN background_color="$COLOUR$" width="60" height="40"><GREENBOX/></SKIN>)", "sub.xml");
    // The flags act independently of each other. Importing is the default, and only the exact
    // lower-case "false" turns it off: "FALSE" and "no" still import.
    const CImportCase cases[] = {
        {"everything", "", RGB(255, 0, 255), true},
        {"no variables", R"(import_variables="false")", RGB(0, 0, 0), true},
        {"no defines", R"(import_defines="false")", RGB(255, 0, 255), false},
        {"only false withholds", R"(import_defines="FALSE" import_variables="no")", RGB(255, 0, 255), true},
    };
    for (const CImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenWith(std::string(R"(<VARIABLE id="COLOUR" value="#FF00FF"/>
            <DEFINE><GREENBOX base_type="BOX" color="#00FF00" width="20" height="20"/></DEFINE>
            <PSML_WIDGET src="sub.xml" )") +
                             c.flags + "/>"));
        EXPECT_EQ(Pixel(75, 35), c.background);
        // The middle of the skin is also the middle of the 20 x 20 box, so this point tells a
        // skipped element from a drawn one.
        EXPECT_EQ(Pixel(100, 50), c.box ? RGB(0, 255, 0) : c.background);
        widget->Destroy();
    }
}

// The parent's templates reach the sub-skin through both of its parses (the pre-parse and the build);
// import_templates="false" withholds them.
TEST_F(SubSkinElementsTest, SubSkinsUseTheParentsTemplatesUnlessWithheld)
{
    // Without the template GREENBOX is an unknown element and is skipped, which leaves the blue
    // background in the middle.
    WriteSkin(R"(<SKIN background_color="#0000FF" width="60" height="40"><GREENBOX/></SKIN>)", "sub.xml");
    for (const bool imported : {true, false}) {
        SCOPED_TRACE(imported ? "imported" : "withheld");
        ASSERT_TRUE(OpenWith(std::string(R"(<TEMPLATE id="GREENBOX"><BOX color="#00FF00" width="20" height="20"/>
            </TEMPLATE><PSML_WIDGET src="sub.xml" )") +
                             (imported ? "" : R"(import_templates="false")") + "/>"));
        EXPECT_EQ(Pixel(100, 50), imported ? RGB(0, 255, 0) : RGB(0, 0, 255));
        widget->Destroy();
    }
}

TEST_F(SubSkinElementsTest, APsmlWindowHoldsItsSubSkinInItsRootWidget)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    // The window is invisible, so the load must not wait until it is shown.
    ASSERT_TRUE(OpenWith(R"(<PSML_WINDOW id="win" src="sub.xml" visible="false"/>)",
                         R"(<PARAM id="seen"/><PARAM_LINK from="win.content.loaded" to="seen"/>)"));
    EXPECT_EQ(ConstValue("win.content.loaded"), 1.0);
    // The sub-skin's values are published below "win.content", not below the window's own id.
    EXPECT_EQ(Find("win.loaded"), nullptr) << "the root widget holds the sub-skin";
}

} // namespace

namespace {

// A sub-skin with an unknown element, and what its report says about it.
struct CUnknownCase
{
    const char* name;
    const char* skinFlags;
    // A model element after the unknown one that logs an error.
    const char* model;
    // Whether a report is shown and how many of its lines say the element was skipped.
    bool report;
    // Number of matching lines in the report. The single GREENBOX gives two of them when infos are
    // asked for.
    size_t skipped;
};

TEST_F(SubSkinElementsTest, ASubSkinsReportSaysWhichElementsItSkippedAsTheSkinsOwnDoes)
{
    // An info line alone never opens a report: it takes an error, here from the empty COLLECTION
    // in the model, and show_info then decides whether the skipped element is listed too.
    const CUnknownCase cases[] = {
        {"an error, infos asked for", R"(show_info="true")", "<COLLECTION/>", true, 2},
        {"an error, infos not asked for", "", "<COLLECTION/>", true, 0},
        {"no error", R"(show_info="true")", "", false, 0},
    };
    for (const CUnknownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, before the parent is opened, since the flags and the model
        // belong to the sub-skin and not to the parent.
        WriteSkin(std::string(R"(<SKIN background_color="#0000FF" width="60" height="40" )") + c.skinFlags +
                      "><GREENBOX/><MODEL>" + c.model + "</MODEL></SKIN>",
                  "sub.xml");
        User::Testing::ResetDialogs();
        ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET src="sub.xml"/>)"));
        EXPECT_EQ(!User::Testing::MessageBoxCalls().empty(), c.report) << ReportText();
        EXPECT_EQ(CountLines(LastReport(), "- info: Skipping 'GREENBOX': unknown tag"), c.skipped) << ReportText();
        widget->Destroy();
    }
}

} // namespace

namespace SkinUITest {

// A custom action type the host registers reaches a sub-skin, also one inside a collection item, and
// unregistering it reaches their later loads.
TEST_F(SubSkinElementsTest, TheHostsActionTypesReachSubSkinsAlsoInsideItems)
{
    WriteSkin(R"(<SKIN width="40" height="30"><INVISIBLE_ACTION_BUTTON action_id="go" width="40" height="30"/>)"
              R"(<MODEL><ACTION id="go" type="Count"/></MODEL></SKIN>)",
              "sub.xml");
    // Runs the sub-skin's "go" action and tells whether there was one. The sub-skin is searched
    // for on each call, because every load builds new widgets.
    const auto run = [this]() {
        AppEngine::CGUISubSkinLightWidget* sub = SubSkin();
        if (sub == nullptr)
            return false;
        auto* go = Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(
            sub->GetSkinUI().GetModel().GetObjects().Find("go"));
        if (go == nullptr)
            return false;
        go->Execute();
        return true;
    };
    ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET src="sub.xml" width="40" height="30"/>)")) << ReportText();
    EXPECT_TRUE(run());
    EXPECT_EQ(actionRuns, 1);
    widget->Destroy();

    // The same file inside a collection item: the item's sub-skin must know the host's action
    // types as well.
    ASSERT_TRUE(OpenWith(R"(<COLLECTION id="c" count="1"><PSML_WIDGET src="sub.xml" width="40" height="30"/>)"
                         R"(</COLLECTION>)"))
        << ReportText();
    EXPECT_TRUE(run());
    EXPECT_EQ(actionRuns, 2);
    widget->Destroy();

    // Unregistered between two loads, so the next sub-skin must consult the current registrations
    // and not a copy made earlier.
    EXPECT_TRUE(widget->GetUIFactory().GetModelFactory().UnregisterCustomActionFactory("Count"));
    ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET src="sub.xml" width="40" height="30"/>)"));
    // The skin and its sub-skin still load, but the action is not there to run, so the counter
    // stays at 2.
    EXPECT_FALSE(run());
    EXPECT_NE(ReportText().find("Count: unkown action type"), std::string::npos) << ReportText();
    EXPECT_EQ(actionRuns, 2);
}

} // namespace SkinUITest
