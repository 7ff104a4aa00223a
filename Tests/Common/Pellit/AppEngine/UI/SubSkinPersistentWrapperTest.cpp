/*
 * Checks the object "w.persistent_data" that a PSML_WIDGET with persistent="true" publishes in its
 * enclosing skin. Its value holds the sub-skin's source and parameter values: a change in the
 * sub-skin shows up in the value, and setting the value or restoring the enclosing skin's state
 * brings the sub-skin back. OpenPersistent has to run before Value or SubParam, because it fills
 * the pointers they use. The background colour at one pixel tells which markup is loaded, and the
 * parameter "v" tells which values it has.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/AppEngine/UI/SubSkinPersistentWrapper.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "SubSkinFixture.h"

using namespace Pellit;
using namespace SkinUITest;

namespace {

using AppEngine::CGUISubSkinLightWidget;
using AppEngine::CSubSkinPersistentData;

// A persistent sub-skin "w" of sub.xml (blue, a persistent parameter "v" of 0..1, default 0.25) in a
// white 200 x 100 skin; green.xml is green.
class SubSkinPersistentWrapperTest : public SubSkinFixture
{
protected:
    // Both files exist before the skin opens, so a test can switch to green.xml at once. The two
    // pointers belong to the skin opened here, and a test that destroys and reopens it has to look
    // them up again.
    void OpenPersistent()
    {
        WriteSkin(R"(<SKIN background_color="#0000FF" width="60" height="40">
            <MODEL><PARAM id="v" min="0" max="1" default="0.25" persistent="true"/></MODEL></SKIN>)",
                  "sub.xml");
        WriteSkin(R"(<SKIN background_color="#00FF00" width="60" height="40">
            <MODEL><PARAM id="v" min="0" max="1" default="0.25" persistent="true"/></MODEL></SKIN>)",
                  "green.xml");
        ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET id="w" src="sub.xml" persistent="true"/>)"));
        sub = SubSkin();
        ASSERT_NE(sub, nullptr);
        Runtime::IDynamicObject* object = Find("w.persistent_data");
        ASSERT_NE(object, nullptr);
        property = Runtime::GetDynamicInterface<DataModel::Objects::ICaptureCustomProperty>(object);
        ASSERT_NE(property, nullptr);
    }
    // Searches the sub-skin's own model, not the enclosing skin's, and does so on each call, so
    // that a call after a reload doesn't use a parameter of the earlier model. Null if the id is
    // unknown or names something other than a parameter.
    DataModel::Objects::ICaptureParam* SubParam(const char* id)
    {
        Runtime::IDynamicObject* object = sub->GetSkinUI().GetModel().GetObjects().Find(id);
        return object != nullptr ? Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(object) : nullptr;
    }
    // The cast relies on GetObject answering this class id with the data object itself. Asking for
    // the value is also what reads changed parameters from the sub-skin and clears the wrapper's
    // dirty mark.
    const CSubSkinPersistentData& Value()
    {
        return *static_cast<const CSubSkinPersistentData*>(
            property->GetValue().GetObject(CSubSkinPersistentData::ClassId));
    }

    CGUISubSkinLightWidget* sub = nullptr;
    DataModel::Objects::ICaptureCustomProperty* property = nullptr;
};

struct CPersistentCase
{
    const char* name;
    const char* element;
    bool made;
};

TEST_F(SubSkinPersistentWrapperTest, ThePersistentDataIsMadeForAnIdWhenPersistentIsExactlyTrue)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    const CPersistentCase cases[] = {
        {"true", R"(<PSML_WIDGET id="w" src="sub.xml" persistent="true"/>)", true},
        {"TRUE", R"(<PSML_WIDGET id="w" src="sub.xml" persistent="TRUE"/>)", false},
        {"absent", R"(<PSML_WIDGET id="w" src="sub.xml"/>)", false},
        {"inline and no source", R"(<PSML_WIDGET id="w" persistent="true"/>)", true},
    };
    // The comparison with "true" is case-sensitive, so "TRUE" makes nothing, while a missing
    // source is no obstacle. Where the object is made, it has to be registered in the persistent
    // objects too, since those go into the skin's state.
    for (const CPersistentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenWith(c.element));
        EXPECT_EQ(Find("w.persistent_data") != nullptr, c.made) << "never referred to by the skin";
        EXPECT_EQ(Model().GetPersistentObjects().Find("w.persistent_data") != nullptr, c.made);
        widget->Destroy();
    }
}

TEST_F(SubSkinPersistentWrapperTest, TheValueFollowsTheSubSkinAndReadsItsValuesOnlyAfterAChange)
{
    OpenPersistent();
    EXPECT_EQ(Value().GetSourceType(), CSubSkinPersistentData::SourceFile);
    EXPECT_STREQ(Value().GetSource(), "sub.xml");
    auto* wrapper = dynamic_cast<AppEngine::CSubSkinPersistentWrapper*>(property);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->IsStateDirty());
    // Counts from here on, so the notifications of opening don't take part. The check asks for at
    // least one, as a single change may notify more than once.
    ZMTest::CCountingNotify changes(property->GetValueChangedEventProvider());
    SubParam("v")->SetValue(0.75);
    EXPECT_TRUE(wrapper->IsStateDirty());
    EXPECT_GE(changes.count, 1);

    // The parent's state carries the new value: a restore after another change brings it back.
    CSubSkinPersistentData saved(Value());
    // Copying the value above took in 0.75 and cleared the mark. The change to 0.5 below must not
    // reach the saved copy.
    EXPECT_FALSE(wrapper->IsStateDirty());
    SubParam("v")->SetValue(0.5);
    // The address serves as proof that nothing was reloaded: loading the source again would build
    // a new model with another parameter object.
    DataModel::Objects::ICaptureParam* before = SubParam("v");
    property->SetValue(saved);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(SubParam("v"), before) << "the same source only restores the values";
    EXPECT_EQ(SubParam("v")->GetValue(), 0.75);
    EXPECT_FALSE(wrapper->IsStateDirty()) << "the restore's own changes leave the read values";
}

TEST_F(SubSkinPersistentWrapperTest, ARestoredValueOfAnotherSourceReloadsAndOtherValuesGoBackToTheElementsFile)
{
    OpenPersistent();
    // Only the source is set. The type keeps its default, which is handled as a file name, and the
    // state stays empty.
    CSubSkinPersistentData green;
    green.SetSource("green.xml");
    property->SetValue(green);
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 255, 0));

    SubParam("v")->SetValue(0.75);
    // A plain custom property's value is not sub-skin data, so the wrapper falls back to the src
    // of the element. The 0.75 set on green.xml's "v" is gone afterwards, and "v" is at its
    // default 0.25.
    DataModel::Objects::CCaptureCustomProperty other;
    property->SetValue(other.GetValue());
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 0, 255));
    EXPECT_STREQ(sub->GetSourceFile(), "sub.xml");
    EXPECT_EQ(SubParam("v")->GetValue(), 0.25) << "with empty values";
}

TEST_F(SubSkinPersistentWrapperTest, AnInlineSubSkinComesBackToItsOwnMarkup)
{
    // The first opening restores every persistent object, this one to its empty default value.
    ASSERT_TRUE(OpenWith(
        R"(<PSML_WIDGET id="w" persistent="true" innerPSML="&lt;SKIN background_color=&quot;#FF0000&quot; width=&quot;60&quot; height=&quot;40&quot;/&gt;"/>)"));
    EXPECT_TRUE(Near(Pixel(75, 35), 255, 0, 0));
    sub = SubSkin();
    ASSERT_NE(sub, nullptr);
    // Replaces the element's red markup with green at run time. The foreign value set below must
    // bring back the red innerPSML, not the markup shown last.
    sub->SetInnerSource(R"(<SKIN background_color="#00FF00" width="60" height="40"/>)");
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 255, 0));
    property = Runtime::GetDynamicInterface<DataModel::Objects::ICaptureCustomProperty>(Find("w.persistent_data"));
    ASSERT_NE(property, nullptr);
    DataModel::Objects::CCaptureCustomProperty other;
    property->SetValue(other.GetValue());
    EXPECT_TRUE(Near(Pixel(75, 35), 255, 0, 0));
}

TEST_F(SubSkinPersistentWrapperTest, TheSkinStateSavesAndRestoresWhatTheSubSkinShows)
{
    OpenPersistent();
    sub->SetSourceFile("green.xml");
    User::Testing::PumpUntilIdle();
    SubParam("v")->SetValue(0.75);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(widget->Serialize(stream));

    // Source and value both move away from what was saved, so a restore that did nothing would
    // show blue and 0.5 instead of green and 0.75.
    sub->SetSourceFile("sub.xml");
    User::Testing::PumpUntilIdle();
    SubParam("v")->SetValue(0.5);
    ASSERT_TRUE(widget->DeSerialize(stream));
    EXPECT_TRUE(Near(Pixel(75, 35), 0, 255, 0));
    EXPECT_EQ(SubParam("v")->GetValue(), 0.75);
}

TEST_F(SubSkinPersistentWrapperTest, ReopeningTheSkinBringsBackTheSubSkinsValues)
{
    OpenPersistent();
    SubParam("v")->SetValue(0.75);
    // The same widget object is opened again, and the value 0.75 outlives the closed skin: a fresh
    // load would give the default 0.25. The earlier sub pointer is of no use after this and is
    // looked up anew.
    widget->Destroy();
    ASSERT_TRUE(OpenWith(R"(<PSML_WIDGET id="w" src="sub.xml" persistent="true"/>)"));
    sub = SubSkin();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(SubParam("v")->GetValue(), 0.75);
}

TEST_F(SubSkinPersistentWrapperTest, ChangingTheMarkupChangesTheValue)
{
    OpenPersistent();
    ZMTest::CCountingNotify changes(property->GetValueChangedEventProvider());
    sub->SetInnerSource(R"(<SKIN background_color="#FF0000" width="60" height="40"/>)");
    EXPECT_GE(changes.count, 1);
    // Though the element names a file, setting markup directly switches the type to a string, so a
    // saved value carries the markup itself.
    EXPECT_EQ(Value().GetSourceType(), CSubSkinPersistentData::SourceString);
    EXPECT_TRUE(Near(Pixel(75, 35), 255, 0, 0));
    property->Capture();
    EXPECT_TRUE(property->IsCaptured());
    property->Release();
    EXPECT_FALSE(property->IsCaptured());
}

} // namespace

namespace {

// One way of writing the id inside a collection, with the full ids under which the data of the two
// items must be found.
struct CItemCase
{
    const char* name;
    const char* id;
    // The ids of the published data, null for none.
    const char* first;
    const char* second;
};

// "$item_id$" becomes "bands[0]" and "bands[1]", which gives each item an id of its own. With the
// plain id "panel" both items ask for the same name: the second goes without published data, but
// has to load and show its sub-skin without an error message.
TEST_F(SubSkinPersistentWrapperTest, PersistentSubSkinsOfCollectionItemsLoadWhetherOrNotTheirIdsNameTheItem)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    const CItemCase cases[] = {
        {"item ids", "$item_id$.panel", "bands[0].panel.persistent_data", "bands[1].panel.persistent_data"},
        // Only the first item publishes a data that one id names.
        {"one id", "panel", "panel.persistent_data", nullptr},
    };
    for (const CItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the message boxes of the previous case, so that the check for none below speaks
        // of this opening only.
        User::Testing::ResetDialogs();
        EXPECT_TRUE(OpenWith(std::string(R"(<ROW><COLLECTION id="bands" count="2"><PSML_WIDGET id=")") + c.id +
                             R"(" src="sub.xml" persistent="true"/></COLLECTION></ROW>)"))
            << ReportText();
        EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << ReportText();
        Runtime::IDynamicObject* first = Find(c.first);
        EXPECT_NE(first, nullptr);
        // The enclosing skin's state stores what each published data holds.
        EXPECT_NE(Model().GetPersistentObjects().Find(c.first), nullptr);
        if (c.second != nullptr) {
            EXPECT_NE(Find(c.second), nullptr);
            EXPECT_NE(Find(c.second), first);
            EXPECT_NE(Model().GetPersistentObjects().Find(c.second), nullptr);
        }
        // Both items show their sub-skin: blue left and right of the middle.
        EXPECT_TRUE(Near(Pixel(50, 50), 0, 0, 255));
        EXPECT_TRUE(Near(Pixel(150, 50), 0, 0, 255));
        widget->Destroy();
    }
}

} // namespace
