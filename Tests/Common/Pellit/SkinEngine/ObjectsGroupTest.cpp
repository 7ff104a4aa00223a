/*
 * Checks how an object group listens to its members, and how it is saved and restored through the
 * model's serialization functions. The fixture registers two writable parameters and a read-only
 * one in a model, and the tests put these entries into groups under aliases. Lifetimes matter
 * throughout: a group observes entries that the model holds, while the model may point at a group
 * living on the test's stack. Many tests therefore clear the model before their local group goes
 * away.
 */
#include "Common/Pellit/SkinEngine/ObjectsGroup.h"

#include <memory>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CCaptureParam;

namespace {

// The value starts equal to the default, so once a test has written something else, a reset can be
// recognised by the value returning to 1, 2 or 3.
std::unique_ptr<CCaptureParam> MakeParam(double def)
{
    auto param = std::make_unique<CCaptureParam>();
    param->GetParamInfo().SetMax(100);
    param->GetParamInfo().SetDefault(def);
    param->SetValue(def);
    return param;
}

class ObjectsGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The final 0 leaves ownership with the fixture's unique_ptr; a 1 hands the object to the
        // model, as the last test does with its new groups.
        ASSERT_TRUE(model.AddCaptureParam("a", a.get(), nullptr, 0));
        ASSERT_TRUE(model.AddCaptureParam("b", b.get(), nullptr, 0));
        ASSERT_TRUE(model.AddConstParam("r", readOnly.get(), nullptr, 0));
    }
    void TearDown() override { model.Clear(); }
    Runtime::IDynamicObject* Find(const char* id) { return model.GetObjects().Find(id); }

    std::unique_ptr<CCaptureParam> a = MakeParam(1);
    std::unique_ptr<CCaptureParam> b = MakeParam(2);
    std::unique_ptr<CCaptureParam> readOnly = MakeParam(3);
    // Declared after the parameters, so it is destroyed before them and does not outlive the
    // objects it points at.
    CSkinModel model{nullptr, nullptr};
};

TEST_F(ObjectsGroupTest, MemberChangesReachTheGroupUntilDisconnect)
{
    CObjectsGroup group;
    ZMTest::CCountingNotify changed;
    group.GetValueChangedEventProvider().AddNotify(&changed);
    EXPECT_TRUE(group.AddObject("x", Find("a")));
    EXPECT_TRUE(group.AddObject("y", Find("b")));
    // A second object under a taken alias is refused, and 'x' keeps pointing at the first one.
    EXPECT_FALSE(group.AddObject("x", Find("b")));
    EXPECT_EQ(Find("a"), group.GetObjects().Find("x"));
    a->SetValue(10);
    b->SetValue(20);
    // One notification for each of the two changed members. Take also sets the counter back to
    // zero, so the next check counts from there.
    EXPECT_EQ(2, changed.Take());
    group.Disconnect();
    a->SetValue(11);
    EXPECT_EQ(0, changed.Take());
    EXPECT_EQ(nullptr, group.GetObjects().Find("x"));
    group.GetValueChangedEventProvider().RemoveNotify(&changed);
}

// The group subscribes once per alias, so a single change of 'a' is heard twice.
TEST_F(ObjectsGroupTest, OneMemberUnderTwoAliasesIsHeardTwiceAndUntilBothLeave)
{
    CObjectsGroup group;
    ZMTest::CCountingNotify changed;
    group.GetValueChangedEventProvider().AddNotify(&changed);
    group.AddObject("x", Find("a"));
    group.AddObject("y", Find("a"));
    a->SetValue(10);
    EXPECT_EQ(2, changed.Take());
    {
        // Leaves its scope while it still holds 'a'. Its destructor has to unsubscribe, or the
        // next SetValue would call into a dead object.
        CObjectsGroup destroyed;
        destroyed.AddObject("z", Find("a"));
    }
    a->SetValue(12); // the destroyed group no longer listens
    EXPECT_EQ(2, changed.Take());
    group.GetValueChangedEventProvider().RemoveNotify(&changed);
}

// 40 and 50 are saved, overwritten with 0 and read back. Reading from data without the key returns
// false and sets the members to their defaults 1 and 2 rather than leaving 40 and 50.
TEST_F(ObjectsGroupTest, GroupsRoundTripAndAMissingKeyResetsTheMembers)
{
    auto group = std::make_unique<CObjectsGroup>();
    group->AddObject("x", Find("a"));
    group->AddObject("y", Find("b"));
    ASSERT_TRUE(model.AddObjectsGroup("g", group.get(), nullptr, 0));
    a->SetValue(40);
    b->SetValue(50);
    Serialization::CMemDataObject saved;
    ASSERT_TRUE(SerializeModelObject(saved, "group", Find("g")));
    EXPECT_STREQ(Runtime::InterfaceIds::IConstObjectsGroup, GetObjectDataType(Find("g")));
    a->SetValue(0);
    b->SetValue(0);
    EXPECT_TRUE(DeSerializeModelObject(saved, "group", Find("g")));
    EXPECT_EQ(40.0, a->GetValue());
    EXPECT_EQ(50.0, b->GetValue());

    Serialization::CMemDataObject empty;
    EXPECT_FALSE(DeSerializeModelObject(empty, "group", Find("g")));
    EXPECT_EQ(1.0, a->GetValue());
    EXPECT_EQ(2.0, b->GetValue());
    // The local group is destroyed when the test body ends, before TearDown runs, so the model has
    // to drop its pointer here.
    model.Clear();
}

// Writing the group succeeds, but reading fails because of 'r'. The writable member then holds
// neither the saved 40 nor the 7 set afterwards but its default 1.
TEST_F(ObjectsGroupTest, AReadOnlyMemberThatResetsTheWritableOnesIsReportedAsAFailedRead)
{
    CObjectsGroup group;
    group.AddObject("x", Find("a"));
    group.AddObject("r", Find("r"));
    ASSERT_TRUE(model.AddObjectsGroup("g", &group, nullptr, 0));
    a->SetValue(40);
    Serialization::CMemDataObject saved;
    EXPECT_TRUE(SerializeModelObject(saved, "group", Find("g")));
    a->SetValue(7);
    EXPECT_FALSE(DeSerializeModelObject(saved, "group", Find("g")));
    EXPECT_EQ(1.0, a->GetValue());
    model.Clear();
}

// The group is its own member, so following members without a limit would never end. Both
// directions have to come back with false.
TEST_F(ObjectsGroupTest, AGroupInsideItselfFailsInsteadOfRecursing)
{
    CObjectsGroup group;
    ASSERT_TRUE(model.AddObjectsGroup("g", &group, nullptr, 0));
    group.AddObject("self", Find("g"));
    Serialization::CMemDataObject saved;
    EXPECT_FALSE(SerializeModelObject(saved, "group", Find("g")));
    EXPECT_FALSE(DeSerializeModelObject(saved, "group", Find("g")));
    model.Clear();
}

TEST_F(ObjectsGroupTest, AGroupHoldingItselfTwiceIsReadAndWrittenWithBoundedWork)
{
    // Without a bound on the groups visited, 32 levels of two aliases each make 2^32 visits.
    CObjectsGroup group;
    ASSERT_TRUE(model.AddObjectsGroup("g", &group, nullptr, 0));
    group.AddObject("x", Find("a"));
    group.AddObject("self", Find("g"));
    group.AddObject("again", Find("g"));
    ZMTest::CCountingNotify writes;
    // Counts writes, not value changes: 'a' already holds its default 1, so a reset does not alter
    // the value but still shows up here.
    a->GetSetEventProvider().AddNotify(&writes);
    Serialization::CMemDataObject saved;
    EXPECT_FALSE(SerializeModelObject(saved, "group", Find("g")));
    Serialization::CMemDataObject empty;
    EXPECT_FALSE(DeSerializeModelObject(empty, "group", Find("g")));
    const int count = writes.Take();
    EXPECT_GT(count, 0);
    // The limit is 4 * 16384 = 65536 writes, far below the 2^32 visits of an unbounded walk.
    EXPECT_LE(count, 4 * (1 << 14));
    EXPECT_EQ(1.0, a->GetValue());
    a->GetSetEventProvider().RemoveNotify(&writes);
    model.Clear();
}

TEST_F(ObjectsGroupTest, AnOwnedGroupUnderADuplicateIdLetsGoOfItsMembersBeforeTheyGo)
{
    // Under ASan: the refused group must still be cut loose at Clear, before the entries it observes
    // are destroyed.
    ASSERT_TRUE(model.AddObjectsGroup("g", new CObjectsGroup, nullptr, 1));
    auto* duplicate = new CObjectsGroup;
    duplicate->AddObject("x", Find("a"));
    // The model refuses the second 'g' but still takes ownership, so the test must not delete the
    // group.
    EXPECT_FALSE(model.AddObjectsGroup("g", duplicate, nullptr, 1));
    CSkinModelExposure nothing;
    auto* filtered = new CObjectsGroup;
    filtered->AddObject("y", Find("b"));
    // The exposure set names nothing, yet the call reports success. This group too belongs to the
    // model from here on, while it observes 'b'.
    EXPECT_TRUE(model.AddObjectsGroup("h", filtered, &nothing, 1));
    model.Clear();
    EXPECT_EQ(nullptr, Find("g"));
}

} // namespace
