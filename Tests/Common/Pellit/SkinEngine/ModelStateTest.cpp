/*
 * Captures live objects into a CModelState, writes the state to XML or memory data, reads it back
 * and applies it to the objects again. The fixture owns one object of each kind, registers them in
 * a skin model, and collects the ids to be saved in a dictionary; a capture reads the values
 * through that dictionary at the time of the call. Collection counts and value changes go to one
 * shared journal, which makes their order visible. A second fixture feeds handwritten XML to the
 * reader for old versions, missing items and bad counts. Local objects must outlive their
 * registration, so tests that add some clear the model before they end.
 */
#include "Common/Pellit/AppEngine/Model/ModelState.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/SkinEngine/ObjectsGroup.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace Pellit::DataModel::Objects;

namespace {

// A collection of nothing but a count, that writes every count change to a shared journal. Written
// without override, so that it fits every form of the collection interface.
class CCountedCollection : public virtual DataModel::ICollection
{
public:
    // The journal is held by reference and must outlive the collection. The starting count is not
    // journaled.
    explicit CCountedCollection(std::vector<std::string>& journal, int32_t count = 0) : journal(journal), count(count)
    {}
    int32_t GetCount() const { return count; }
    // Journals each call, even one with an equal count, so an empty journal proves that nobody
    // called. The number is taken as it comes, negative ones too, so any limit seen in a test was
    // applied by the caller. No event is fired.
    void SetCount(int32_t newCount)
    {
        journal.push_back("count " + std::to_string(newCount));
        count = newCount;
    }
    Core::IEventProvider& GetCountChangedEvents() { return changed; }
    Core::TIArgEventProvider<int>& GetCountChangingEvents() { return changing; }
    bool PreCompile() { return true; }
    void Disconnect() {}

private:
    std::vector<std::string>& journal;
    int32_t count;
    Core::CEventProvider changed;
    Core::TArgEventProvider<int> changing;
};

// A failed print marks the test as failed but lets it go on with an empty text. The printer's
// array is freed here.
std::string PrintXml(const Serialization::CXmlDataObject& data)
{
    char* text = nullptr;
    EXPECT_TRUE(data.PrintToString(&text));
    std::string printed(text != nullptr ? text : "");
    delete[] text;
    return printed;
}

// Stored data as a preset file holds it.
std::unique_ptr<Serialization::CXmlDataObject> ParseXml(const std::string& text)
{
    // A text that does not parse is reported as a failure, yet the caller still gets an object and
    // never a null pointer.
    auto data = std::make_unique<Serialization::CXmlDataObject>("state");
    EXPECT_TRUE(data->Parse(text.data(), text.size())) << text;
    return data;
}

// Changes the first match and leaves later ones alone, so the searched text has to be specific
// enough. Without a match the test fails and the text comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Any stored data read as the undo history reads its differences: a missing key is an unchanged value.
class CIncrementalView : public virtual Serialization::IReadDataStream
{
public:
    // Wraps the stream without copying it, so the stream must live as long as the view.
    explicit CIncrementalView(Serialization::IReadDataStream& data) : data(data) {}

    bool IsIncremental() const override { return true; }
    // The nested object must see an incremental stream too. It is handed over inside CNested,
    // which wraps the inner stream again; passed on directly, it would read the plain stream, and
    // a missing key inside a list would count as an error.
    bool ReadObject(const char* key, Serialization::IDeSerialize* object) override
    {
        CNested nested(object);
        return data.ReadObject(key, &nested);
    }
    bool ReadData(const char* key, void** d, size_t* size) override { return data.ReadData(key, d, size); }
    bool ReadData(const char* key, void** d, uint32_t* size) override { return data.ReadData(key, d, size); }
    bool ReadString(const char* key, char** text) override { return data.ReadString(key, text); }
    bool ReadDouble(const char* key, double* value) override { return data.ReadDouble(key, value); }
    bool ReadFloat(const char* key, float* value) override { return data.ReadFloat(key, value); }
    bool ReadInt64(const char* key, int64_t* value) override { return data.ReadInt64(key, value); }
    bool ReadInt32(const char* key, int32_t* value) override { return data.ReadInt32(key, value); }
    bool ReadBool(const char* key, bool* value) override { return data.ReadBool(key, value); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return data.ReadDataInto(key, buffer, size);
    }
    // The view offers no context of its own and does not pass on that of the wrapped stream.
    const Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }
    // Passed on unchanged, so a reader can compare the count a list claims with what is really
    // stored.
    int64_t GetEntriesCount() const override { return data.GetEntriesCount(); }

private:
    // Stands between the wrapped stream and the object being read. Since each level goes through a
    // new view, the incremental answer reaches down to any depth.
    class CNested : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CNested(Serialization::IDeSerialize* object) : object(object) {}
        bool DeSerialize(Serialization::IReadDataStream& stream) override
        {
            CIncrementalView view(stream);
            // A null object fails the read instead of being called.
            return object != nullptr && object->DeSerialize(view);
        }

    private:
        Serialization::IDeSerialize* object;
    };

    Serialization::IReadDataStream& data;
};

// Put in place of a real class id to get stored data whose object cannot be created on reading.
const char* const kUnknownClass = "{00000000-0000-0000-0000-00000000FEED}";

// One line for each record: the level as a number, a space, the text. An empty log gives an empty
// string, so one comparison checks level, text, order and number of messages.
std::string Messages(const CoreUtilities::CMemMessageLog& log)
{
    std::string all;
    for (int32_t i = 0; i < log.GetRecordCount(); ++i)
        all += std::to_string(log.GetRecord(i).level) + " " + log.GetRecord(i).text.c_str() + "\n";
    return all;
}

// Works for each list of the state, as their entries share a name field. The order is kept and
// empty names stay in, which the tests of sorting and of missing items need.
template <class C>
std::vector<std::string> Names(const C& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.emplace_back(entry.name.c_str());
    return names;
}

// Live objects of every kind in a skin model; the dictionary under test borrows them from the model.
class ModelStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Current values are set equal to the defaults here. A test that wants to tell a reset
        // from an untouched value must first move the object away from its default.
        gain.GetParamInfo().SetMax(10);
        gain.GetParamInfo().SetDefault(2);
        gain.SetValue(2);
        readOnly.GetParamInfo().SetMax(10);
        label.GetStringInfo().SetDefault("none");
        label.SetValue("none");
        curve.GetCurveInfo().SetYInfo(CParamInfo(ParamTypeReal, 0, 10, 4));
        curve.SetValue(Math::CConstantFunction(4));
        surface.GetSurfaceInfo().SetZInfo(CParamInfo(ParamTypeReal, 0, 10, 5));
        surface.SetValue(Math::CConstantBinaryFunction(5));
        ASSERT_TRUE(model.AddCaptureParam("gain", &gain, nullptr, 0));
        // The object itself is an ordinary param. It is read-only because of the way it is added
        // to the model.
        ASSERT_TRUE(model.AddConstParam("meter", &readOnly, nullptr, 0));
        ASSERT_TRUE(model.AddString("label", &label, nullptr, 0));
        ASSERT_TRUE(model.AddCurve("shape", &curve, nullptr, 0));
        ASSERT_TRUE(model.AddSurface("field", &surface, nullptr, 0));
        ASSERT_TRUE(model.AddCustomProperty("slot", &property, nullptr, 0));
        ASSERT_TRUE(model.AddConstCustomProperty("fixed", &fixedProperty, nullptr, 0));
        ASSERT_TRUE(model.AddCollection("bands", &bands, nullptr, 0));
        // The group is filled after the objects are registered, because its members are looked up
        // in the model. Inside the group they go by the short names g and l.
        group.AddObject("g", Find("gain"));
        group.AddObject("l", Find("label"));
        ASSERT_TRUE(model.AddObjectsGroup("preset", &group, nullptr, 0));
    }
    // The dictionary borrows from the model, so it is emptied before the model lets go of its
    // objects.
    void TearDown() override
    {
        saved.Clear();
        model.Clear();
    }
    Runtime::IDynamicObject* Find(const char* id) { return model.GetObjects().Find(id); }
    // Adds to what is already listed, so a test can capture first and widen the dictionary later.
    // A failed assertion ends this helper but not the calling test.
    void Save(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            ASSERT_TRUE(saved.Add(id, Find(id), false)) << id;
    }

    // The journal is declared ahead of the collection that refers to it, and the objects ahead of
    // the model and the dictionary, which are therefore destroyed first.
    std::vector<std::string> journal;
    CoreUtilities::CMemMessageLog log;
    CCaptureParam gain;
    CCaptureParam readOnly;
    CCaptureString label;
    CCaptureCurve curve;
    CCaptureSurface surface;
    CCaptureCustomProperty property;
    CConstCaptureCustomProperty fixedProperty{nullptr, true};
    CCountedCollection bands{journal, 3};
    CObjectsGroup group;
    CSkinModel model{nullptr, nullptr};
    CModelObjectsDictionary saved{&log};
};

// The ids are added out of order, so the sorted lists below cannot come from the order of
// insertion.
TEST_F(ModelStateTest, CaptureTakesEachWritableKindAndReadOnlyPropertiesIntoSortedLists)
{
    Save({"slot", "preset", "meter", "label", "gain", "shape", "fixed", "field", "bands"});
    CModelState state;
    state.CaptureFrom(saved);
    EXPECT_EQ(std::vector<std::string>{"gain"}, Names(state.GetParams())); // the read-only meter is left out
    EXPECT_EQ(std::vector<std::string>{"shape"}, Names(state.GetCurves()));
    EXPECT_EQ(std::vector<std::string>{"field"}, Names(state.GetSurfaces()));
    EXPECT_EQ(std::vector<std::string>{"label"}, Names(state.GetStrings()));
    // Properties differ from params here: the read-only one is captured along with the writable
    // one.
    EXPECT_EQ((std::vector<std::string>{"fixed", "slot"}), Names(state.GetProperties()));
    // A collection is not stored itself. Its count is, under the id with .count added.
    EXPECT_EQ(std::vector<std::string>{"bands.count"}, Names(state.GetCollectionCounts()));
    EXPECT_EQ(3, state.GetCollectionCounts()[0].value);
    ASSERT_EQ(std::vector<std::string>{"preset"}, Names(state.GetGroups()));
    // Group members are a state of their own, with lists keyed by alias: g, not gain.
    const CModelState& members = state.GetGroups()[0].value;
    EXPECT_EQ(std::vector<std::string>{"g"}, Names(members.GetParams()));
    EXPECT_EQ(std::vector<std::string>{"l"}, Names(members.GetStrings()));
    EXPECT_EQ(4.0, state.GetCurves()[0].Get()->Evaluate(0.3));
}

// Compares names byte by byte. B (0x42) comes before a (0x61), and a.b before ab because the dot
// is 0x2E. The byte 0xC3 must come last; compared as a signed char it would be negative and come
// first.
TEST_F(ModelStateTest, NamesSortStablyByUnsignedBytesWithPrefixesFirst)
{
    std::vector<std::unique_ptr<CCaptureParam>> params;
    const std::vector<const char*> ids{"b", "\xC3\xA9", "ab", "B", "a", "a.b", "A"};
    for (const char* id : ids) {
        params.push_back(std::make_unique<CCaptureParam>());
        ASSERT_TRUE(model.AddCaptureParam(id, params.back().get(), nullptr, 0));
        Save({id});
    }
    CModelState state;
    state.CaptureFrom(saved);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "a", "a.b", "ab", "b", "\xC3\xA9"}), Names(state.GetParams()));
    // The params die with the test body, before TearDown runs, so the model has to drop them here.
    model.Clear();
}

// Pins the whole text, since files written earlier must stay readable.
TEST_F(ModelStateTest, StoredFormatListsVersionThenTheSevenListsInTheirOrder)
{
    Save({"gain", "label", "bands"});
    // The values change after Save but before the capture, and the new ones are stored: the
    // dictionary refers to live objects and holds no values.
    gain.SetValue(7.5);
    label.SetValue("seven");
    CModelState state;
    state.CaptureFrom(saved);
    Serialization::CXmlDataObject xml("state");
    ASSERT_TRUE(state.Serialize(xml));
    // Items are numbered behind a letter, and the count attribute uses the same letter. Curves and
    // collectionCounts share c, params and properties share p, so a text search for a count alone
    // can hit the wrong list. Empty lists are written too, with a count of 0, because a full read
    // expects them.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><state version=\"4\">"
              "<params pCount=\"1\"><p0 name=\"gain\" value=\"7.5\"/></params>"
              "<curves cCount=\"0\"/><surfaces sCount=\"0\"/>"
              "<strings sCount=\"1\"><s0 name=\"label\" value=\"seven\"/></strings>"
              "<collectionCounts cCount=\"1\"><c0 name=\"bands.count\" value=\"3\"/></collectionCounts>"
              "<properties pCount=\"0\"/><groups gCount=\"0\"/></state>",
              PrintXml(xml));
}

TEST_F(ModelStateTest, WritingReadingAndWritingAgainGivesTheSameBytes)
{
    Save({"slot", "preset", "label", "gain", "shape", "fixed", "field", "bands"});
    // Values that are easy to lose on the way: a fraction without an exact decimal form and,
    // below, a text full of XML markup.
    gain.SetValue(1.0 / 3.0);
    label.SetValue("a <b> & \"c\"");
    curve.SetValue(Math::CConstantFunction(0.1));
    CModelState state;
    state.CaptureFrom(saved);
    Serialization::CXmlDataObject first("state");
    ASSERT_TRUE(state.Serialize(first));
    const std::string printed = PrintXml(first);

    Serialization::CXmlDataObject parsed("state");
    ASSERT_TRUE(parsed.Parse(printed.data(), printed.size()));
    CModelState read;
    ASSERT_TRUE(read.DeSerialize(parsed));
    Serialization::CXmlDataObject second("state");
    ASSERT_TRUE(read.Serialize(second));
    // Equal text stands in for comparing the entries one by one, and covers their order as well.
    EXPECT_EQ(printed, PrintXml(second));

    // The same state goes through memory data and is then printed as XML, so both kinds of storage
    // must keep the same content.
    Serialization::CMemDataObject memory;
    ASSERT_TRUE(state.Serialize(memory));
    CModelState fromMemory;
    ASSERT_TRUE(fromMemory.DeSerialize(memory));
    Serialization::CXmlDataObject third("state");
    ASSERT_TRUE(fromMemory.Serialize(third));
    EXPECT_EQ(printed, PrintXml(third));
}

TEST_F(ModelStateTest, ApplyingSetsCountsFirstThenGroupsThenValuesAndResetsOnlyWhenAsked)
{
    // These four ids are what the state will know. Two more join the dictionary after the capture.
    Save({"gain", "label", "bands", "shape"});
    gain.SetValue(7);
    label.SetValue("seven");
    CModelState state;
    state.CaptureFrom(saved);
    Save({"field", "slot"}); // not in the state
    surface.SetValue(Math::CConstantBinaryFunction(9));
    // Moves gain away from the captured 7, so that applying the state has a change to notify.
    gain.SetValue(1);

    // Writes to the same journal as the collection, which puts the count and the value change into
    // one order.
    ZMTest::CLoggingNotify onGain(&journal, "gain");
    gain.GetValueChangedEventProvider().AddNotify(&onGain);
    bands.SetCount(1);
    // The direct SetCount above was journaled as well and must not mix with what ApplyTo does.
    journal.clear();
    state.ApplyTo(saved, true);
    // The count comes first because new items have to exist before their values can be set.
    EXPECT_EQ((std::vector<std::string>{"count 3", "gain"}), journal);
    EXPECT_EQ(7.0, gain.GetValue());
    EXPECT_EQ(9.0, surface.GetValue().Evaluate(0, 0)); // kept

    journal.clear();
    // With false, objects in the dictionary but without an entry in the state are reset. With
    // true, as above, they keep their value.
    state.ApplyTo(saved, false);
    // The streamed journal[0] is evaluated when the check fails, and then the journal has an
    // entry.
    EXPECT_TRUE(journal.empty()) << journal[0]; // an equal count is not set again, an equal value notifies nothing
    EXPECT_EQ(5.0, surface.GetValue().Evaluate(0, 0)); // back to its default
    // The label has an entry, so it is not reset to its default of none.
    EXPECT_STREQ("seven", label.GetValue());
    EXPECT_EQ("", Messages(log));
    // The listener is a local, so it is taken off before it goes out of scope.
    gain.GetValueChangedEventProvider().RemoveNotify(&onGain);
}

// Saves nothing but the outer group. gain and label are reached through outer, then inner, then
// their aliases.
TEST_F(ModelStateTest, GroupsNestWithTheirOwnVersionAndApplyToTheirMembers)
{
    CObjectsGroup outer;
    outer.AddObject("inner", Find("preset"));
    ASSERT_TRUE(model.AddObjectsGroup("outer", &outer, nullptr, 0));
    Save({"outer"});
    gain.SetValue(8);
    label.SetValue("eight");
    CModelState state;
    state.CaptureFrom(saved);
    Serialization::CXmlDataObject stored("state");
    ASSERT_TRUE(state.Serialize(stored));
    const std::string printed = PrintXml(stored);
    // The value of a group is written like a complete state with a version of its own, so the
    // inner group repeats the same structure.
    const std::string inner = "<groups gCount=\"1\"><g0 name=\"inner\"><value version=\"4\"><params pCount=\"1\">"
                              "<p0 name=\"g\" value=\"8\"/>";
    EXPECT_NE(std::string::npos, printed.find("<groups gCount=\"1\"><g0 name=\"outer\"><value version=\"4\">"));
    EXPECT_NE(std::string::npos, printed.find(inner)) << printed;

    // Both members leave their saved values, so 8 and eight below have to come from the state.
    gain.SetValue(0);
    label.SetValue("zero");
    CModelState read;
    ASSERT_TRUE(read.DeSerialize(stored));
    read.ApplyTo(saved, false);
    EXPECT_EQ(8.0, gain.GetValue());
    EXPECT_STREQ("eight", label.GetValue());
    // The outer group is a local and has to leave the model before it is destroyed.
    model.Clear();
}

// A group that contains itself would make an unlimited capture endless. With two links back to
// itself the entries also double at each level, so the limit bounds the size as well as the depth.
TEST_F(ModelStateTest, AGroupThatHoldsItselfIsCapturedToABoundedDepth)
{
    CObjectsGroup loop;
    ASSERT_TRUE(model.AddObjectsGroup("loop", &loop, nullptr, 0));
    loop.AddObject("self", Find("loop"));
    loop.AddObject("again", Find("loop"));
    Save({"loop"});
    CModelState state;
    state.CaptureFrom(saved);
    int depth = 0;
    // Follows the first group of each level and counts the levels that have one. The last state
    // has reached the limit and holds no group.
    for (const CModelState* level = &state; !level->GetGroups().empty(); level = &level->GetGroups()[0].value)
        ++depth;
    EXPECT_EQ(CModelState::MaxGroupDepth - 1, depth);
    model.Clear();
}

// Version rules and list reads from stored data written by hand.
class ModelStateReadTest : public ModelStateTest
{
protected:
    // The claimed count and the items present are given separately, so they can disagree: a count
    // of 3 with the items 0 and 2 leaves a gap at p1. Name and value both come from the index.
    static std::string Params(int32_t count, const std::vector<int>& items)
    {
        std::string text = "<params pCount=\"" + std::to_string(count) + "\">";
        for (int i : items)
            text +=
                "<p" + std::to_string(i) + " name=\"p" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
        return text + "</params>";
    }
    // The version is a complete attribute with its leading space, or empty for a state without
    // one.
    static std::string State(const std::string& version, const std::string& lists)
    {
        return "<state" + version + ">" + lists + "</state>";
    }
    // Together with a params list these make up the four lists that a version 1 state needs.
    static constexpr const char* kOldestLists = "<curves cCount=\"0\"/><surfaces sCount=\"0\"/><strings sCount=\"0\"/>";
};

// The state is filled before the read, to see what happens to lists that the old version does not
// know.
TEST_F(ModelStateReadTest, AVersionOneStateReadsOnlyTheFourOldestLists)
{
    Save({"bands"});
    CModelState state;
    state.CaptureFrom(saved);
    auto data = ParseXml(State(" version=\"1\"", Params(1, {0}) + kOldestLists));
    EXPECT_TRUE(state.DeSerialize(*data));
    EXPECT_EQ(std::vector<std::string>{"p0"}, Names(state.GetParams()));
    EXPECT_EQ(std::vector<std::string>{"bands.count"}, Names(state.GetCollectionCounts())); // kept
    EXPECT_FALSE(state.HasReadProblems());

    // A state without a version attribute is held to the same four lists.
    auto unversioned = ParseXml(State("", Params(1, {0}) + kOldestLists));
    EXPECT_TRUE(state.DeSerialize(*unversioned));
}

TEST_F(ModelStateReadTest, AMissingListFailsAFullReadButTheOtherListsAreRead)
{
    // Six of the seven lists are there. Version 4 needs groups as well, so its absence is an
    // error.
    auto data = ParseXml(State(" version=\"4\"", Params(1, {0}) + kOldestLists +
                                                     "<collectionCounts cCount=\"0\"/><properties pCount=\"0\"/>"));
    CModelState state;
    EXPECT_FALSE(state.DeSerialize(*data));
    EXPECT_EQ(std::vector<std::string>{"p0"}, Names(state.GetParams()));
    // A read collects its problems in the state and writes them to a log when asked, so the caller
    // decides where they go.
    state.ReportReadProblems(log);
    EXPECT_EQ("1 Model state: the \"groups\" list could not be read.\n", Messages(log));
}

// Reads the same text, with p1 missing, once as full data and once as an increment. Full data
// drops the item and fails. An increment takes the gap as unchanged, so a new entry stays empty
// and its empty name sorts to the front.
TEST_F(ModelStateReadTest, MissingItemsLeaveOutOnlyThemselvesFromAFullStream)
{
    struct Case
    {
        bool incremental;
        bool result;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{false, false, {"p0", "p2"}}, Case{true, true, {"", "p0", "p2"}}}) {
        auto data = ParseXml(State(" version=\"4\"", Params(3, {0, 2})));
        CIncrementalView incremental(*data);
        CModelState state;
        EXPECT_EQ(c.result, c.incremental ? state.DeSerialize(incremental) : state.DeSerialize(*data));
        EXPECT_EQ(c.names, Names(state.GetParams())) << c.incremental;
    }
    // Without a version the seven-list rule does not apply, so the report names the gap and the
    // three missing old lists.
    auto data = ParseXml(State("", Params(3, {0, 2})));
    CModelState state;
    EXPECT_FALSE(state.DeSerialize(*data));
    state.ReportReadProblems(log);
    EXPECT_EQ("1 Model state: item p1 of \"params\" could not be read; it is skipped.\n"
              "1 Model state: the \"curves\" list could not be read.\n"
              "1 Model state: the \"surfaces\" list could not be read.\n"
              "1 Model state: the \"strings\" list could not be read.\n",
              Messages(log));
}

// The state starts with the three params gain, x and y, so a stored count of 1 has something to
// cut.
TEST_F(ModelStateReadTest, ALowerCountShortensTheListAndAHugeOrNegativeCountIsRefused)
{
    Save({"gain", "shape", "slot"});
    std::vector<std::unique_ptr<CCaptureParam>> params;
    for (const char* id : {"x", "y"}) {
        params.push_back(std::make_unique<CCaptureParam>());
        ASSERT_TRUE(model.AddCaptureParam(id, params.back().get(), nullptr, 0));
        Save({id});
    }
    CModelState state;
    state.CaptureFrom(saved);
    auto data = ParseXml(State("", Params(1, {0})));
    CIncrementalView incremental(*data);
    EXPECT_TRUE(state.DeSerialize(incremental));
    // The list is cut to one entry, and that entry is overwritten with the stored p0.
    EXPECT_EQ(std::vector<std::string>{"p0"}, Names(state.GetParams()));
    EXPECT_EQ(std::vector<std::string>{"shape"}, Names(state.GetCurves())); // not in the increment

    // One count below zero and the largest 32-bit one. A refused count must leave the list as it
    // was and must not lead to a huge allocation.
    for (int32_t count : {-1, 2147483647}) {
        auto hostile = ParseXml(State("", Params(count, {0})));
        EXPECT_FALSE(state.DeSerialize(*hostile));
        EXPECT_EQ(std::vector<std::string>{"p0"}, Names(state.GetParams())) << count;
    }
    // An increment makes no more new entries than its list object holds.
    auto many = ParseXml(State("", Params(1000000, {0})));
    CIncrementalView manyIncremental(*many);
    CModelState grown;
    EXPECT_TRUE(grown.DeSerialize(manyIncremental));
    // One item is stored behind a claimed million. The list ends with two entries, the read one
    // and an empty one.
    EXPECT_EQ((std::vector<std::string>{"", "p0"}), Names(grown.GetParams()));
    model.Clear();
}

// Follows an unreadable curve through both reads: into an empty state, where no entry appears, and
// into a state that already has one, where the entry stays without a value.
TEST_F(ModelStateReadTest, ACurveOfAnUnknownClassIsLeftOutOrEmptiedAndNeitherSetsNorResetsTheCurve)
{
    Save({"shape", "gain"});
    curve.SetValue(Math::CConstantFunction(6));
    CModelState state;
    state.CaptureFrom(saved);
    Serialization::CXmlDataObject stored("state");
    ASSERT_TRUE(state.Serialize(stored));
    auto newer = ParseXml(Replace(PrintXml(stored), Runtime::ClassIds::CConstantFunction, kUnknownClass));

    CModelState fresh;
    EXPECT_FALSE(fresh.DeSerialize(*newer));
    EXPECT_TRUE(fresh.GetCurves().empty());
    // One bad curve fails the read as a whole, but the params are still there to be applied.
    EXPECT_EQ(std::vector<std::string>{"gain"}, Names(fresh.GetParams()));
    fresh.ReportReadProblems(log);
    EXPECT_EQ("1 shape: the saved value could not be read; it is skipped (\"curves\", item c0).\n", Messages(log));

    EXPECT_FALSE(state.DeSerialize(*newer)); // read into the existing entry
    ASSERT_EQ(std::vector<std::string>{"shape"}, Names(state.GetCurves()));
    // The name survives with a null curve, so anyone using the entries has to check Get for null.
    EXPECT_EQ(nullptr, state.GetCurves()[0].Get());
    // Three values tell the outcomes apart: 6 was saved, 4 is the default, 1 is current. After a
    // full apply the curve must still be at 1, since the emptied entry blocks the reset and has
    // nothing to set.
    curve.SetValue(Math::CConstantFunction(1));
    state.ApplyTo(saved, false);
    EXPECT_EQ(1.0, curve.GetValue().Evaluate(0));
}

TEST_F(ModelStateTest, MissingAndMistypedIdsAreReportedAndTheOthersApplied)
{
    Save({"gain", "fixed", "bands", "preset"});
    gain.SetValue(6);
    CModelState state;
    state.CaptureFrom(saved);
    Serialization::CXmlDataObject stored("state");
    ASSERT_TRUE(state.Serialize(stored));
    // A stored count below zero, and a collection-count name too short for its suffix.
    auto damaged = ParseXml(Replace(PrintXml(stored), "<c0 name=\"bands.count\" value=\"3\"/>",
                                    "<c0 name=\"bands.count\" value=\"-5\"/><c1 name=\"x.cnt\" value=\"1\"/>"));
    CModelState read;
    // The count has to rise to 2, or the added c1 would not be read. The first match belongs to
    // collectionCounts, because the curves list before it is empty and says 0.
    ASSERT_TRUE(read.DeSerialize(*ParseXml(Replace(PrintXml(*damaged), "cCount=\"1\"", "cCount=\"2\""))));

    // Differs from the saved dictionary on purpose: gain is missing, and preset leads to a string
    // where the state has a group.
    CModelObjectsDictionary other(&log);
    ASSERT_TRUE(other.Add("fixed", Find("fixed"), false));
    ASSERT_TRUE(other.Add("bands", Find("bands"), false));
    ASSERT_TRUE(other.Add("preset", Find("label"), false));
    gain.SetValue(1);
    journal.clear();
    read.ApplyTo(other, true);
    EXPECT_EQ(std::vector<std::string>{"count 0"}, journal); // never below zero
    // The messages follow the order of work: counts, groups, then values. The name x.cnt has 5
    // characters and the suffix .count has 6, so no id is left and the first message names none.
    // The read-only fixed was captured but cannot be written, which gives the last message.
    EXPECT_EQ("0 : Unknown identifier (object does not exist).\n"
              "0 preset: Unknown group identifier (wrong object type).\n"
              "0 gain: Unknown identifier (object does not exist).\n"
              "0 fixed: Unknown custom property identifier (wrong object type).\n",
              Messages(log));
    // The same state still applies to the complete dictionary, so the failures above did not
    // damage it.
    read.ApplyTo(saved, true);
    EXPECT_EQ(6.0, gain.GetValue());
}

TEST_F(ModelStateTest, ACopyOwnsItsOwnObjects)
{
    Save({"shape", "slot", "preset"});
    curve.SetValue(Math::CConstantFunction(3));
    CModelState state;
    state.CaptureFrom(saved);
    {
        CModelState copy(state);
        ASSERT_EQ(1u, copy.GetCurves().size());
        // Different addresses show that the curve was cloned and not shared.
        EXPECT_NE(state.GetCurves()[0].Get(), copy.GetCurves()[0].Get());
        EXPECT_EQ(1u, copy.GetGroups().size());
        CModelState assigned;
        assigned = copy;
        EXPECT_EQ(3.0, assigned.GetCurves()[0].Get()->Evaluate(0));
    }
    // The copy and the assigned state are gone by now. Had they shared the curve with the
    // original, it would have been freed with them.
    EXPECT_EQ(3.0, state.GetCurves()[0].Get()->Evaluate(0));
}

// Uses the model's own saving and its persistent ids instead of the separate dictionary.
TEST_F(ModelStateTest, ASkinModelsStateRoundTripsThroughAPresetFileByteForByte)
{
    for (const char* id : {"gain", "label", "shape", "field", "slot", "bands", "preset"})
        ASSERT_TRUE(model.AddPersistentObject(id, nullptr, false)) << id;
    gain.SetValue(0.1);
    // Text beyond ASCII and, below, a curve value with a very small exponent must come through
    // unchanged.
    label.SetValue("\xC3\xA9t\xC3\xA9");
    curve.SetValue(Math::CConstantFunction(1e-300));
    Serialization::CXmlDataObject first("plugin");
    ASSERT_TRUE(model.Serialize(first));
    const std::string printed = PrintXml(first);

    gain.SetValue(5);
    label.SetValue("changed");
    curve.SetValue(Math::CConstantFunction(2));
    // Moves the count from 3 to 7, so the 3 read later was set by the restore.
    bands.SetCount(7);
    EXPECT_TRUE(model.DeSerialize(*ParseXml(printed)));
    EXPECT_EQ(0.1, gain.GetValue());
    EXPECT_EQ(3, bands.GetCount());
    Serialization::CXmlDataObject second("plugin");
    ASSERT_TRUE(model.Serialize(second));
    EXPECT_EQ(printed, PrintXml(second));
}

TEST_F(ModelStateTest, ASkinModelKeepsTheReadableEntriesOfADamagedStateAndWarns)
{
    // The fixture builds the model without a log, so one is attached to receive the warning.
    model.SetMessageLog(&log);
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, false));
    ASSERT_TRUE(model.AddPersistentObject("shape", nullptr, false));
    ASSERT_TRUE(model.AddPersistentObject("label", nullptr, false));
    gain.SetValue(9);
    label.SetValue("nine");
    curve.SetValue(Math::CConstantFunction(9));
    Serialization::CXmlDataObject stored("plugin");
    ASSERT_TRUE(model.Serialize(stored));
    auto newer = ParseXml(Replace(PrintXml(stored), Runtime::ClassIds::CConstantFunction, kUnknownClass));

    gain.SetValue(1);
    label.SetValue("one");
    curve.SetValue(Math::CConstantFunction(1));
    // The result reports the damage, but the readable entries are applied all the same.
    EXPECT_FALSE(model.DeSerialize(*newer));
    EXPECT_EQ(9.0, gain.GetValue());
    EXPECT_STREQ("nine", label.GetValue());
    // The curve held 1 and the saved value was 9. The model gives it the default of 4, the same as
    // for an object that the saved state does not mention.
    EXPECT_EQ(4.0, curve.GetValue().Evaluate(0)); // unreadable, so back to its default
    EXPECT_EQ("1 shape: the saved value could not be read; it is skipped (\"curves\", item c0).\n", Messages(log));
    model.SetMessageLog(nullptr);
}

} // namespace
