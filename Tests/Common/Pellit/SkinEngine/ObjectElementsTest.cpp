/*
 * Feeds short model documents to the skin model factory and checks the strings, custom properties
 * and groups that end up in the model. A test parses its document, looks the objects up by id, and
 * compares their texts, group members and logged errors with exact expectations. Groups and the
 * persistent and exposed lists take effect when the model closes, so several tests name objects
 * before they are declared, or add one between parse and close. The fixture's model, log, parser
 * and factory are shared by the steps of a test.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::ICaptureCustomProperty;
using DataModel::Objects::ICaptureString;

namespace {

class ObjectElementsTest : public ZMTest::SkinModelFactoryFixture
{
public:
    ObjectElementsTest() : TSkinModelFactoryFixture(Services{.timers = false}) {}
    // Runs before the base fixture is torn down, so the objects leave the model while everything
    // the fixture owns still exists.
    ~ObjectElementsTest() override { model.Clear(); }

    // The result is not checked here and Members dereferences it, so the id has to name an
    // existing group.
    DataModel::IObjectsGroup* Group(const char* id) { return Find<DataModel::IObjectsGroup>(id); }
    // The member ids of a group, each with the object it stands for.
    std::vector<std::pair<std::string, Runtime::IDynamicObject*>> Members(const char* id)
    {
        std::vector<std::pair<std::string, Runtime::IDynamicObject*>> members;
        IConstSkinDynamicObjectsDictionary& objects = Group(id)->GetObjects();
        // The caller owns the iterator, hence the unique_ptr.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
        for (ids->First(); !ids->IsDone(); ids->Next())
            members.emplace_back(ids->GetValue(), objects.Find(ids->GetValue()));
        // Pairs sort by id first, so expected lists have to be written in alphabetical order of
        // the member ids, not in document order.
        std::sort(members.begin(), members.end());
        return members;
    }
};

TEST_F(ObjectElementsTest, AStringStartsAtItsDefaultText)
{
    ASSERT_TRUE(Parse("<STRING id='title' default='Band 1' name='Title' comment='shown on top'/><STRING id='empty'/>"));
    auto* title = Find<ICaptureString>("title");
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Band 1", title->GetValue());
    EXPECT_STREQ("Band 1", title->GetInfo().GetDefault());
    EXPECT_STREQ("Title", title->GetInfo().GetName());
    EXPECT_STREQ("shown on top", title->GetInfo().GetComment());
    auto* empty = Find<ICaptureString>("empty");
    ASSERT_NE(nullptr, empty);
    // A missing default or name gives an empty text and not null; EXPECT_STREQ would fail on a
    // null pointer here.
    EXPECT_STREQ("", empty->GetValue());
    EXPECT_STREQ("", empty->GetInfo().GetName());
    EXPECT_NE(nullptr, model.GetObjects().Find("title.length")); // its sub-objects come with it
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ObjectElementsTest, APropertyStartsEmptyAndTakesItsTexts)
{
    ASSERT_TRUE(Parse("<PROPERTY id='slot' name='Slot' comment='plug-in'/>"));
    auto* slot = Find<ICaptureCustomProperty>("slot");
    ASSERT_NE(nullptr, slot);
    EXPECT_STREQ("Slot", slot->GetInfo().GetName());
    EXPECT_STREQ("plug-in", slot->GetInfo().GetComment());
    // Like the length of a string, the change event of a property is registered as an object of
    // its own under the dotted id.
    EXPECT_NE(nullptr, model.GetObjects().Find("slot.value_changed"));
}

struct EmptyIdCase
{
    const char* element;
    const char* error;
};

class ObjectElementsEmptyIdTest : public ObjectElementsTest, public ::testing::WithParamInterface<EmptyIdCase>
{};

// Runs twice per element kind, once with id='' and once with no id attribute at all; both have to
// give the same message.
TEST_P(ObjectElementsEmptyIdTest, AnElementWithoutIdFailsWithItsMessage)
{
    for (const char* id : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        // The log has to be emptied as well, or the second round would also see the two messages
        // of the first.
        model.Clear();
        log.Clear();
        const std::string attribute = id != nullptr ? " id=''" : "";
        EXPECT_FALSE(Parse(std::string("<") + GetParam().element + attribute + " name='n'/>"));
        EXPECT_EQ((std::vector<std::string>{GetParam().error, "Fatal error: model parsing failed"}), Errors());
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, ObjectElementsEmptyIdTest,
                         ::testing::Values(EmptyIdCase{"STRING", "Cannot create string, id field is empty."},
                                           EmptyIdCase{"PROPERTY", "Cannot create property, id field is empty."},
                                           EmptyIdCase{"GROUP", "Cannot create group, id field is empty."}));

// With the second argument true, an object is made only if something asks for it. 'kept' asks
// through its own persistent flag; 'q' is named by group 'g', although it is declared after the
// group and the group itself is not made.
TEST_F(ObjectElementsTest, ObjectsNobodyRefersToAreNotCreated)
{
    ASSERT_TRUE(factory.ParseModelBuffer("<MODEL><STRING id='s'/><PROPERTY id='p'/><GROUP id='g' object_ids='q'/>"
                                         "<STRING id='kept' persistent='true'/><STRING id='q'/></MODEL>",
                                         true));
    for (const char* id : {"s", "p", "g"})
        EXPECT_EQ(nullptr, model.GetObjects().Find(id)) << id;
    EXPECT_NE(nullptr, Find<ICaptureString>("kept"));
    EXPECT_NE(nullptr, Find<ICaptureString>("q")); // a group's members are required, the group is not
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ObjectElementsTest, GroupMembersJoinAtModelCloseUnderTheirAliases)
{
    // The group comes before its strings, so its ids cannot be resolved while it is being read.
    // Aliases pair with ids by position: 'a' becomes 'x', while 'b' has no alias left and keeps
    // its id.
    ASSERT_TRUE(Parse("<GROUP id='g' object_ids='a;b' object_aliases='x' name='G'/><STRING id='a'/><STRING id='b'/>"));
    ASSERT_NE(nullptr, Group("g"));
    EXPECT_STREQ("G", Group("g")->GetInfo().GetName());
    EXPECT_EQ((std::vector<std::pair<std::string, Runtime::IDynamicObject*>>{{"b", model.GetObjects().Find("b")},
                                                                             {"x", model.GetObjects().Find("a")}}),
              Members("g"));
    ZMTest::CCountingNotify changes;
    Group("g")->GetValueChangedEventProvider().AddNotify(&changes);
    Find<ICaptureString>("a")->SetValue("new");
    EXPECT_EQ(1, changes.count);
    // The group outlives the local listener, so the listener has to be taken off before it goes
    // out of scope.
    Group("g")->GetValueChangedEventProvider().RemoveNotify(&changes);
}

// The second alias is empty, so 'b' is reported and joins under its own id. The positions do not
// shift: 'c' still gets 'z'. The fourth alias has no object and adds no message.
TEST_F(ObjectElementsTest, AnEmptyAliasIsAnErrorAndItsObjectKeepsItsId)
{
    EXPECT_FALSE(Parse("<STRING id='a'/><STRING id='b'/><STRING id='c'/>"
                       "<GROUP id='g' object_ids='a;b;c' object_aliases='x;;z;surplus'/>"));
    EXPECT_EQ((std::vector<std::string>{"Cannot create group with empty alias.", "Fatal error: model parsing failed"}),
              Errors());
    EXPECT_EQ((std::vector<std::pair<std::string, Runtime::IDynamicObject*>>{{"b", model.GetObjects().Find("b")},
                                                                             {"x", model.GetObjects().Find("a")},
                                                                             {"z", model.GetObjects().Find("c")}}),
              Members("g"));
}

TEST_F(ObjectElementsTest, AMemberThatDoesNotExistIsReportedAtModelClose)
{
    // Opens, fills and closes the model by hand instead of calling Parse, because an object has to
    // be added between the last element and the close.
    factory.GetRequiredSet().Expose("*");
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    ASSERT_TRUE(parser.ParseBuffer("<GROUP id='g' object_ids='a;'/>"));
    EXPECT_TRUE(Errors().empty()); // looked up only when the model closes
    auto* a = new Runtime::CDynamicObject();
    ASSERT_TRUE(model.GetObjects().Add("a", a, true));
    EXPECT_FALSE(factory.CloseModel());
    // The list 'a;' splits into 'a' and an empty id. 'a' is found because it was added before the
    // close; the empty one is reported, which is why nothing stands before the colon.
    EXPECT_EQ(std::vector<std::string>{": Unknown identifier (object does not exist)."}, Errors());
    EXPECT_EQ((std::vector<std::pair<std::string, Runtime::IDynamicObject*>>{{"a", a}}), Members("g"));
}

// 'g1' contains itself and 'g2', which contains 'g1' again, so a change of 's' could circle
// without end. The test leaves the exact number of notifications open and asks for one to three.
TEST_F(ObjectElementsTest, GroupsThatHoldThemselvesOrEachOtherNotifyFinitely)
{
    ASSERT_TRUE(Parse("<STRING id='s'/><GROUP id='g1' object_ids='g1;g2;s'/><GROUP id='g2' object_ids='g1'/>"));
    ZMTest::CCountingNotify changes;
    Group("g1")->GetValueChangedEventProvider().AddNotify(&changes);
    Find<ICaptureString>("s")->SetValue("x");
    EXPECT_GE(changes.count, 1);
    EXPECT_LE(changes.count, 3);
    Group("g1")->GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST_F(ObjectElementsTest, DuplicateIdsAreReportedByTheModelButTheElementsSucceed)
{
    // Four elements claim the id 's'. The first one wins, the other three are refused with one
    // error each, and the parse still succeeds.
    EXPECT_TRUE(Parse("<STRING id='s' default='first'/><STRING id='s' default='second'/>"
                      "<PROPERTY id='s'/><GROUP id='s' object_ids='s'/>"));
    EXPECT_EQ(3u, Errors().size());
    EXPECT_STREQ("first", Find<ICaptureString>("s")->GetValue());
    model.Clear(); // the refused group lets go of its member before the member goes
}

TEST_F(ObjectElementsTest, PersistentAndExposedListsAndFlagsReachTheModelAtClose)
{
    // Persistent are 'a' from param_ids, 'c' by its flag, and 'd' and 'p' from the object list;
    // 'b' is not, since object_ids has no effect in PERSISTENT_PARAMS, nor is 'f', whose 'True' is
    // not the exact word. Exposed are 'e' by its flag and 'b' and 'a' from the list, whose empty
    // entry is skipped without an error.
    ASSERT_TRUE(Parse("<STRING id='a'/><STRING id='b'/><STRING id='c' persistent='true'/><STRING id='d'/>"
                      "<STRING id='e' exposed='true'/><STRING id='f' persistent='True'/><PROPERTY id='p'/>"
                      "<PERSISTENT_PARAMS param_ids='a' object_ids='b'/><PERSISTENT_OBJECTS object_ids='d;p'/>"
                      "<EXPOSED_OBJECTS object_ids='b;;a'/>"));
    const auto ids = [](const IConstSkinDynamicObjectsDictionary& dictionary) {
        std::vector<std::string> list;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> it(dictionary.GetIdsIterator());
        for (it->First(); !it->IsDone(); it->Next())
            list.emplace_back(it->GetValue());
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d", "p"}), ids(model.GetPersistentObjects()));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "e"}), ids(model.GetExposedObjects()));
    EXPECT_TRUE(Errors().empty());
    // The persistent set is the factory's and is emptied at close.
    EXPECT_FALSE(factory.GetPersistentSet().IsExposed("a"));
}

} // namespace
