/*
 * These tests drive a single sub-skin widget directly through its own methods: changing its
 * source, reloading, unloading, saving its state and capturing. OpenSubSkin writes the skin files,
 * opens the parent and keeps a pointer to the sub-skin for the rest of the test. SetSourceFile
 * only posts a reload, so a test has to pump messages, or read a pixel, before it can see the
 * result, while Reload acts at once. Counting listeners are attached after the opening so that
 * they see only what the test itself causes. The last test exercises the graphics wrapper alone,
 * without a skin.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/Graphics/Drawers.h"
#include "SubSkinFixture.h"

using namespace Pellit;
using namespace SkinUITest;

namespace {

// A sub-skin "w" of sub.xml (blue, a persistent parameter "v" of 0..1, default 0.25) alone in a white
// 200 x 100 skin.
class SubSkinLightWidgetTest : public SubSkinFixture
{
protected:
    // Returns nothing because the ASSERT macros leave the function they stand in. The extra text
    // is added to the element's attributes.
    void OpenSubSkin(const char* extra = "")
    {
        WriteSkin(R"(<SKIN background_color="#0000FF" width="60" height="40">
            <MODEL><PARAM id="v" min="0" max="1" default="0.25" persistent="true"/></MODEL></SKIN>)",
                  "sub.xml");
        WriteSkin(R"(<SKIN background_color="#00FF00" width="60" height="40"/>)", "green.xml");
        WriteSkin("<SKIN><ROW></SKIN>", "broken.xml");
        ASSERT_TRUE(OpenWith(std::string(R"(<PSML_WIDGET id="w" src="sub.xml" )") + extra + "/>"));
        // Has to follow each opening, since a new load makes a new widget.
        sub = SubSkin();
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->IsLoaded());
    }
    // Looks the parameter up on every call, because a reload replaces the objects of the
    // sub-skin's model. Null when the loaded skin has no such parameter, as with green.xml.
    DataModel::Objects::ICaptureParam* SubParam(const char* id)
    {
        Runtime::IDynamicObject* object = sub->GetSkinUI().GetModel().GetObjects().Find(id);
        return object != nullptr ? Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(object) : nullptr;
    }
    // The parameter ranges from 0 to 1, so -1 cannot be mistaken for a value of it.
    double V()
    {
        DataModel::Objects::ICaptureParam* v = SubParam("v");
        return v != nullptr ? v->GetValue() : -1.0;
    }
    // Needs a loaded skin that has "v".
    void SetV(double value) { SubParam("v")->SetValue(value); }

    // Points into the tree of the open skin and is of no use after widget->Destroy().
    AppEngine::CGUISubSkinLightWidget* sub = nullptr;
};

TEST_F(SubSkinLightWidgetTest, TheSameSourceOnlyRestoresTheGivenState)
{
    OpenSubSkin();
    SetV(0.5);
    // The saved state holds 0.5; the change to 0.75 afterwards makes a restore visible.
    Serialization::CMemDataObject state;
    sub->SaveModelState(state);
    SetV(0.75);
    ZMTest::CCountingNotify loads(sub->GetLoadedEvents());
    ZMTest::CCountingNotify changes(sub->GetSourceFileEvents());
    // Kept to compare identity: a reload would create another object even if the value came out
    // the same.
    DataModel::Objects::ICaptureParam* before = SubParam("v");

    // Another spelling of the same file.
    sub->SetSource((folder / "." / "sub.xml").string().c_str(), AppEngine::CGUISubSkinLightWidget::SourceFile, nullptr);
    EXPECT_EQ(V(), 0.75);
    // The same file again, this time with a state: the value goes from 0.75 back to 0.5 in the
    // existing model.
    sub->SetSource("sub.xml", AppEngine::CGUISubSkinLightWidget::SourceFile, &state);
    // Gives a reload that was posted after all the chance to run and be counted.
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(V(), 0.5);
    EXPECT_EQ(SubParam("v"), before) << "not reloaded";
    EXPECT_EQ(loads.count, 0);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(SubSkinLightWidgetTest, AnotherSourceReloadsLaterOnTheWindowsThread)
{
    OpenSubSkin();
    ZMTest::CCountingNotify changes(sub->GetSourceFileEvents());
    sub->SetSourceFile("green.xml");
    // The change of source is announced at once, before anything is reloaded.
    EXPECT_EQ(changes.count, 1);
    EXPECT_NE(SubParam("v"), nullptr) << "the caller may be an object of the model a reload destroys";
    // Reading the pixel runs the posted reload. Afterwards "v" is gone, because green.xml has no
    // such parameter.
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 255, 0));
    EXPECT_EQ(SubParam("v"), nullptr);
    EXPECT_TRUE(sub->IsLoaded());
    EXPECT_STREQ(sub->GetSourceFile(), "green.xml");
}

TEST_F(SubSkinLightWidgetTest, ChangesBeforeThePostedReloadRunsLoadOnlyTheLastSource)
{
    OpenSubSkin();
    ZMTest::CCountingNotify loads(sub->GetLoadedEvents());
    // The list passes through a broken file and the source already loaded, and ends on another
    // one, so each intermediate load would leave a trace.
    for (const char* source : {"green.xml", "broken.xml", "green.xml", "sub.xml", "green.xml"})
        sub->SetSourceFile(source);
    User::Testing::ResetDialogs();
    EXPECT_EQ(Pixel(75, 35), RGB(0, 255, 0));
    // The loaded event is raised for the unload as well as the load; five separate reloads would
    // give far more.
    EXPECT_EQ(loads.count, 2) << "one unload and one load";
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << "the broken file was never loaded";
    // The pending mark must be cleared when the posted reload runs, or this change would be lost.
    sub->SetSourceFile("sub.xml");
    EXPECT_EQ(Pixel(75, 35), RGB(0, 0, 255)) << "a later change posts again";
}

TEST_F(SubSkinLightWidgetTest, AReloadPostedBeforeTheSkinWentDoesNothing)
{
    OpenSubSkin();
    // The broken file serves as a detector: loading it would open a report.
    sub->SetSourceFile("broken.xml");
    widget->Destroy();
    User::Testing::ResetDialogs();
    // Runs whatever is still queued, now that the sub-skin it was meant for is gone.
    User::Testing::AdvanceAndPump(1000);
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << "the broken file was never loaded";
    EXPECT_FALSE(widget->IsLoaded());
}

TEST_F(SubSkinLightWidgetTest, SubSkinsOfCollectionItemsGoWithTheirItems)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    ASSERT_TRUE(OpenWith(R"(<ROW><COLLECTION id="items" count="2"><PSML_WIDGET src="sub.xml"/>
        </COLLECTION></ROW>)",
                         R"(<EXPOSED_OBJECTS object_ids="items.count"/>)"));
    // The two items of 60 x 40 fill x 40 to 160, so the points lie 5 pixels inside the corner of
    // each.
    EXPECT_EQ(Pixel(45, 35), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(105, 35), RGB(0, 0, 255));
    Param("items.count")->SetValue(0);
    User::Testing::AdvanceAndPump(1000);
    EXPECT_EQ(Pixel(45, 35), RGB(255, 255, 255));
    EXPECT_EQ(SubSkin(), nullptr);
    // Saving goes through the sub-skins, so one that was removed with its item must no longer be
    // known to the parent.
    Serialization::CMemDataObject stream;
    EXPECT_TRUE(widget->Serialize(stream)) << "the state reads no sub-skin that went";
}

TEST_F(SubSkinLightWidgetTest, ReloadingWithoutAStateKeepsTheModelValues)
{
    OpenSubSkin();
    SetV(0.75);
    ASSERT_TRUE(sub->Reload(nullptr));
    EXPECT_EQ(V(), 0.75);
    // An empty state is still a given one: it holds no "v", so the parameter takes its default of
    // 0.25 and not the 0.75 it had.
    AppEngine::CModelState empty;
    ASSERT_TRUE(sub->Reload(&empty));
    EXPECT_EQ(V(), 0.25) << "a given state wins";
}

// A source set at run time over an element whose own file is sub.xml.
struct CFallbackCase
{
    const char* name;
    const char* source;
    // Reports shown, and the colour then shown.
    std::size_t reports;
    COLORREF shown;
    bool loaded;
};

TEST_F(SubSkinLightWidgetTest, AFailingSourceFallsBackToTheElementsFileWithOneReportAtMost)
{
    // A missing or broken source falls back to the blue sub.xml, and only the broken one is
    // reported. An empty source asks for no sub-skin at all, so there is no fallback and the
    // parent's white shows.
    const CFallbackCase cases[] = {
        {"missing file", "none.xml", 0, RGB(0, 0, 255), true},
        {"broken file", "broken.xml", 1, RGB(0, 0, 255), true},
        {"empty source", "", 0, RGB(255, 255, 255), false},
        {"good file", "green.xml", 0, RGB(0, 255, 0), true},
    };
    for (const CFallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSubSkin();
        User::Testing::ResetDialogs();
        sub->SetSourceFile(c.source);
        // Comes before the other checks because it runs the posted reload they judge.
        EXPECT_EQ(Pixel(75, 35), c.shown);
        EXPECT_EQ(User::Testing::MessageBoxCalls().size(), c.reports) << ReportText();
        EXPECT_EQ(sub->IsLoaded(), c.loaded);
        widget->Destroy();
    }
}

TEST_F(SubSkinLightWidgetTest, ABrokenElementFileAfterAMissingSourceIsReportedUnderItsOwnPath)
{
    OpenSubSkin();
    // Replaces the fallback file while sub.xml stays loaded. The missing none.xml then leads to
    // broken.xml, which fails too, and the one report must name the file that was actually parsed.
    sub->SetElementSourceFile("broken.xml");
    User::Testing::ResetDialogs();
    sub->SetSourceFile("none.xml");
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(sub->IsLoaded());
    ASSERT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
    EXPECT_NE(User::Testing::MessageBoxCalls().back().text.find("errors while loading broken.xml"), std::string::npos)
        << ReportText();
    EXPECT_EQ(sub->GetSize(), Core::C2DSize(0, 0)) << "an unloaded sub-skin draws nothing";
}

TEST_F(SubSkinLightWidgetTest, ASubSkinBuiltWhileItsParentIsDisabledIsLoadedWhenItIsEnabled)
{
    OpenSubSkin();
    Model().SetEnabled(false);
    EXPECT_FALSE(sub->GetSkinUI().GetModel().IsEnabled()) << "follows the parent";
    // Reload succeeds although nothing is loaded yet: the skin is built, and its load waits until
    // the parent's model is enabled.
    ASSERT_TRUE(sub->Reload(nullptr));
    EXPECT_FALSE(sub->IsLoaded());
    // Attached after the rebuild, so the single event counted is the delayed load.
    ZMTest::CCountingNotify loads(sub->GetLoadedEvents());
    Model().SetEnabled(true);
    EXPECT_TRUE(sub->IsLoaded());
    EXPECT_TRUE(sub->GetSkinUI().GetModel().IsEnabled());
    EXPECT_EQ(loads.count, 1);
}

TEST_F(SubSkinLightWidgetTest, AGestureInsideTheSubSkinIsAGestureOfTheParent)
{
    OpenSubSkin();
    ZMTest::CCountingNotify begun(widget->GetSkinData().GetCaptureEventProvider());
    ZMTest::CCountingNotify ended(widget->GetSkinData().GetReleaseEventProvider());
    // Captures on the sub-skin's own data; the parent must report the gesture and raise its begin
    // and end events once each.
    sub->GetSkinData().Capture();
    EXPECT_TRUE(widget->GetSkinData().IsCaptured());
    sub->GetSkinData().Release();
    EXPECT_FALSE(widget->GetSkinData().IsCaptured());
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
    // Unloading ends the relay, while the sub-skin's own data can still be captured.
    sub->Unload();
    sub->GetSkinData().Capture();
    EXPECT_FALSE(widget->GetSkinData().IsCaptured()) << "an unloaded sub-skin is no part of the parent's gestures";
}

TEST(SubSkinGraphicsWrapper, ForwardsToTheInnerDrawerAndMovesItsListeners)
{
    AppEngine::GraphicsWrapper wrapper;
    // Without an inner drawer the wrapper acts as an empty, transparent picture that nothing hits.
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(0, 0));
    EXPECT_FALSE(wrapper.HitTest(Core::C2DPoint(0, 0)));
    EXPECT_TRUE(wrapper.IsTransparent());
    Graphics::CColorDrawer first(Graphics::CColor(255, 0, 0), true);
    Graphics::CColorDrawer second(Graphics::CColor(0, 255, 0), true);
    first.SetSize(Core::C2DSize(10, 10));
    ZMTest::CCountingNotify sizes(wrapper.GetSizeEvents());
    // Returns the drawer that was set before, here none. The swap itself counts as a size change,
    // as the wrapper goes from 0 x 0 to 10 x 10.
    EXPECT_EQ(wrapper.SetGraphics(&first), nullptr);
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(10, 10));
    EXPECT_TRUE(wrapper.HitTest(Core::C2DPoint(5, 5)));
    EXPECT_FALSE(wrapper.IsTransparent());
    wrapper.SetSize(Core::C2DSize(20, 5));
    EXPECT_EQ(first.GetSize(), Core::C2DSize(20, 5));
    EXPECT_EQ(sizes.count, 2) << "the inner drawer's size change is relayed";
    // Setting the second drawer raises the third event and moves the listener to it, so resizing
    // the first one adds nothing.
    EXPECT_EQ(wrapper.SetGraphics(&second), &first);
    first.SetSize(Core::C2DSize(30, 30));
    EXPECT_EQ(sizes.count, 3) << "only the replacement counts, not the old drawer";
    // The wrapper was declared before the drawers and outlives them, so it lets go of the last one
    // before they are destroyed.
    EXPECT_EQ(wrapper.SetGraphics(nullptr), &second);
}

} // namespace
