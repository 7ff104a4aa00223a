/*
 * Checks the lookup of model objects by id and interface: what is found, and what is logged when
 * nothing fits. The fixture fills a skin model with three objects and a memory log, and the tests
 * call FindTypedObject on the model's dictionary. One form takes a report flag and its misses go
 * to the model's log; the other takes a log and a kind text from the caller. The last test covers
 * objects handed to the model, which destroys them when it is cleared.
 */
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
namespace O = DataModel::Objects;

namespace {

// A model with a writable parameter "p", a writable string "s" and an action "a", reporting into a log.
class TypedObjectLookupTest : public ::testing::Test
{
protected:
    TypedObjectLookupTest()
    {
        auto* param = new O::CCaptureParam();
        // The upper end must stay above 0.5, the value ReturnsTheRegisteredInterface writes and
        // reads back unchanged.
        param->GetParamInfo().SetMax(1.0);
        model.AddCaptureParam("p", param, nullptr, 1);
        model.AddString("s", new O::CCaptureString(), nullptr, 1);
        model.AddDisconnectableAction("a", new O::CAction(), nullptr, 1);
    }
    const IConstSkinDynamicObjectsDictionary& Objects() { return model.GetObjects(); }
    std::string Messages() const
    {
        // Each record ends in a newline, so a lookup that reported twice would give two lines and
        // fail the comparison. A record of another level than Error fails the test as well, though
        // its text is still added.
        std::string text;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i) {
            EXPECT_EQ(log.GetRecord(i).level, Core::IMessageLog::Error);
            text += log.GetRecord(i).text.c_str();
            text += "\n";
        }
        return text;
    }

    // Declared before the model, which takes its address: members are destroyed in reverse order,
    // so the log outlives the model.
    CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr, &log};
};

struct LookupCase
{
    const char* id;
    // The arguments are the dictionary, the id and the report flag. The interface asked for is
    // hidden in the function, so rows for different types fit one table.
    std::function<bool(const IConstSkinDynamicObjectsDictionary&, const char*, bool)> find;
    bool found;
    const char* message; // logged when report is true
};

// Turns a template argument into a value a table row can hold. Only whether the pointer is null
// survives, so what the pointer leads to is left to ReturnsTheRegisteredInterface.
template <class T>
std::function<bool(const IConstSkinDynamicObjectsDictionary&, const char*, bool)> Finder()
{
    return [](const IConstSkinDynamicObjectsDictionary& d, const char* id, bool report) {
        return FindTypedObject<T>(d, id, report) != nullptr;
    };
}

TEST_F(TypedObjectLookupTest, FindsByKindAndReportsMissesOnlyWhenAsked)
{
    const LookupCase cases[] = {
        {"p", Finder<O::ICaptureParam>(), true, ""},
        // Writable objects also answer the read-only face of their kind, so links can read from them.
        {"p", Finder<O::IConstCaptureParam>(), true, ""},
        {"s", Finder<O::IConstCaptureString>(), true, ""},
        {"a", Finder<O::IConstAction>(), true, ""},
        {"p", Finder<Runtime::IDynamicObject>(), true, ""},
        {"p", Finder<O::IConstCaptureCurve>(), false, "p: Unknown read only curve identifier (wrong object type).\n"},
        {"s", Finder<O::ICaptureParam>(), false, "s: Unknown parameter identifier (wrong object type).\n"},
        {"p", Finder<O::ICaptureString>(), false, "p: Unknown string identifier (wrong object type).\n"},
        {"a", Finder<Core::IEventProvider>(), false, "a: Unknown event identifier (wrong object type).\n"},
        {"p", Finder<DataModel::ICollection>(), false, "p: Unknown collection identifier (wrong object type).\n"},
        {"p", Finder<DataModel::IObjectsGroup>(), false, "p: Unknown group identifier (wrong object type).\n"},
        {"p", Finder<O::ICaptureCustomProperty>(), false,
         "p: Unknown custom property identifier (wrong object type).\n"},
        {"p", Finder<O::IConstCaptureSurface>(), false,
         "p: Unknown read only surface identifier (wrong object type).\n"},
        {"P", Finder<O::ICaptureParam>(), false, "P: Unknown identifier (object does not exist).\n"},
        {"q", Finder<Runtime::IDynamicObject>(), false, "q: Unknown identifier (object does not exist).\n"},
        {"", Finder<O::IConstAction>(), false, ": Unknown identifier (object does not exist).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.message);
        // The log is emptied for each row because Messages returns all it holds. The silent lookup
        // runs first, so its empty log is checked before the reporting lookup may add a line.
        log.Clear();
        EXPECT_EQ(c.find(Objects(), c.id, false), c.found);
        EXPECT_EQ(Messages(), "");
        EXPECT_EQ(c.find(Objects(), c.id, true), c.found);
        EXPECT_EQ(Messages(), c.message);
    }
}

TEST_F(TypedObjectLookupTest, ReturnsTheRegisteredInterface)
{
    auto* param = FindTypedObject<O::ICaptureParam>(Objects(), "p", true);
    ASSERT_NE(param, nullptr);
    param->SetValue(0.5);
    // Reading back 0.5 through the second interface shows that both pointers lead to the same
    // parameter.
    auto* readOnly = FindTypedObject<O::IConstCaptureParam>(Objects(), "p", true);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->GetValue(), 0.5);
}

TEST_F(TypedObjectLookupTest, ModelFormWithoutLogAndUiFormWithNullLogStaySilent)
{
    // The fixture's log still exists but is detached from the model, so the final check would
    // catch a message that reached it all the same.
    model.SetMessageLog(nullptr);
    EXPECT_EQ(FindTypedObject<O::ICaptureParam>(Objects(), "q", true), nullptr);
    EXPECT_EQ(FindTypedObject<O::ICaptureParam>(Objects(), "s", true), nullptr);
    // A null pointer in third place, followed by a text, selects the form with the caller's log.
    // "s" exists but is a string, so this is a miss by type.
    EXPECT_EQ(FindTypedObject<O::ICaptureParam>(Objects(), "s", nullptr, "parameter"), nullptr);
    EXPECT_EQ(FindTypedObject<O::ICaptureParam>(Objects(), nullptr, true), nullptr);
    EXPECT_EQ(Messages(), "");
}

TEST_F(TypedObjectLookupTest, UiFormReportsWithTheCallersKindText)
{
    // The log passed here is also the model's own, so the single expected line shows that a miss
    // is written once and the successful lookup after it adds nothing.
    EXPECT_EQ(FindTypedObject<O::IConstCaptureString>(Objects(), "p", &log, "label text"), nullptr);
    EXPECT_NE(FindTypedObject<O::IConstCaptureParam>(Objects(), "p", &log, "read only parameter"), nullptr);
    EXPECT_EQ(Messages(), "p: Unknown label text identifier (wrong object type).\n");
}

// Adds one to the caller's counter when it is destroyed. The counter is held by reference and must
// outlive the object.
struct CDestroyCounter
{
    explicit CDestroyCounter(int& count) : count(count) {}
    virtual ~CDestroyCounter() { ++count; }
    int& count;
};

TEST_F(TypedObjectLookupTest, OwnedObjectsGoWhenTheModelIsCleared)
{
    int destroyed = 0;
    AddOwnedToModel(model, new CDestroyCounter(destroyed));
    AddOwnedToModel(model, new CDestroyCounter(destroyed));
    // The type is spelled out because it cannot be deduced from nullptr. A null object is accepted
    // and adds nothing to the count, which ends at 2 after three calls.
    AddOwnedToModel<CDestroyCounter>(model, nullptr);
    EXPECT_EQ(destroyed, 0);
    // Clearing inside the test matters: the model is a fixture member and outlives the local
    // counter its objects refer to.
    model.Clear();
    EXPECT_EQ(destroyed, 2);
}

} // namespace
