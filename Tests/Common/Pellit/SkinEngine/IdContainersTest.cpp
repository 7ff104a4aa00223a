#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/DynamicObjectsDictionary.h"
#include "Common/Pellit/SkinEngine/SkinModelExposure.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

using Lines = std::vector<std::string>;

// A dynamic object that writes its destruction into a shared trace.
class Probe : public Runtime::CDynamicObject
{
public:
    Probe(Lines& trace, const char* name) : trace(trace), name(name) {}
    ~Probe() override { trace.push_back("destroyed " + name); }

private:
    Lines& trace;
    std::string name;
};

// Writes every notification of a dictionary into the trace.
struct Listener
{
    Listener(Lines& trace, const char* what) : trace(trace), what(what) {}
    void On(DictionaryEntry& entry) { trace.push_back(what + " " + entry.id); }
    Lines& trace;
    std::string what;
    Core::TArgCommand<Listener, DictionaryEntry&> command{this, &Listener::On};
};

class DictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dictionary->GetObjectAddedEvents().AddNotify(&added.command);
        dictionary->GetObjectRemovedEvents().AddNotify(&removed.command);
    }
    void TearDown() override { dictionary.reset(); }

    Lines trace;
    Listener added{trace, "added"};
    Listener removed{trace, "removed"};
    CoreUtilities::CMemMessageLog log;
    std::unique_ptr<CDynamicObjectsDictionary> dictionary = std::make_unique<CDynamicObjectsDictionary>(&log);
};

} // namespace

TEST_F(DictionaryTest, DuplicatesAreRefusedReportedAndConsumedWhenOwned)
{
    auto* first = new Probe(trace, "a1");
    EXPECT_TRUE(dictionary->Add("a", first, true));
    EXPECT_FALSE(dictionary->Add("a", new Probe(trace, "a2"), true));
    Probe borrowed(trace, "borrowed");
    EXPECT_FALSE(dictionary->Add("a", &borrowed, false));
    EXPECT_EQ(dictionary->Find("a"), first);
    EXPECT_EQ(dictionary->Find("A"), nullptr);
    EXPECT_EQ(dictionary->Find(nullptr), nullptr);
    EXPECT_EQ(trace, (Lines{"added a", "destroyed a2"}));
    ASSERT_EQ(log.GetRecordCount(), 2);
    EXPECT_STREQ(log.GetRecord(0).text.c_str(), "'a' : this object identifier already exists, use another identifier.");
    EXPECT_EQ(log.GetRecord(0).level, 0u);
    trace.clear();
    dictionary.reset();
    EXPECT_EQ(trace, (Lines{"removed a", "destroyed a1"}));
}

TEST_F(DictionaryTest, DetachHandsOwnershipBackAndRemoveDestroysOnlyOwnedObjects)
{
    auto* owned = new Probe(trace, "o");
    Probe borrowed(trace, "b");
    dictionary->Add("o", owned, true);
    dictionary->Add("b", &borrowed, false);
    dictionary->Add("x", new Probe(trace, "x"), true);
    trace.clear();

    bool flag = false;
    EXPECT_EQ(dictionary->Detach("o", flag), owned);
    EXPECT_TRUE(flag);
    EXPECT_EQ(dictionary->Find("o"), nullptr);
    delete owned;
    dictionary->Remove("b");
    dictionary->Remove("x");
    dictionary->Remove("missing");
    flag = false;
    EXPECT_EQ(dictionary->Detach("missing", flag), nullptr);
    EXPECT_EQ(trace, (Lines{"removed o", "destroyed o", "removed b", "removed x", "destroyed x"}));
}

TEST_F(DictionaryTest, ObjectAndIdIteratorsWalkInLockstep)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> none(dictionary->GetIdsIterator());
    none->First();
    EXPECT_TRUE(none->IsDone());
    std::vector<std::unique_ptr<Probe>> objects;
    for (const char* id : {"p", "q", "r"}) {
        objects.push_back(std::make_unique<Probe>(trace, id));
        dictionary->Add(id, objects.back().get(), false);
    }
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject*>> items(dictionary->GetConstIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(dictionary->GetIdsIterator());
    EXPECT_TRUE(items->IsDone());
    std::set<std::string> seen;
    for (items->First(), ids->First(); !items->IsDone(); items->Next(), ids->Next()) {
        ASSERT_FALSE(ids->IsDone());
        EXPECT_EQ(items->GetCurrent(), dictionary->Find(ids->GetValue()));
        seen.insert(ids->GetValue());
    }
    EXPECT_TRUE(ids->IsDone());
    EXPECT_EQ(seen, (std::set<std::string>{"p", "q", "r"}));
    dictionary->Clear();
}

TEST_F(DictionaryTest, AMuxFindsInBothAndRepeatsTheirEvents)
{
    CDynamicObjectsDictionary empty;
    CConstObjectsDictionaryMux mux(&empty, dictionary.get());
    Lines muxTrace;
    Listener muxAdded(muxTrace, "mux added");
    mux.GetObjectAddedEvents().AddNotify(&muxAdded.command);
    Probe x(trace, "x");
    dictionary->Add("x", &x, false);
    EXPECT_EQ(mux.Find("x"), &x);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(mux.GetIdsIterator());
    Lines all;
    for (ids->First(); !ids->IsDone(); ids->Next())
        all.push_back(ids->GetValue());
    EXPECT_EQ(all, (Lines{"x"}));
    EXPECT_EQ(muxTrace, (Lines{"mux added x"}));
    dictionary->Clear();
}

TEST(ExposureTest, ExposingAnIdExposesItsPrefixes)
{
    CSkinModelExposure set;
    set.Expose("a.b.c");
    set.Expose("x[1][2]");
    set.Expose("m.n[3].o");
    set.Expose("");
    set.Expose(nullptr);
    set.Expose("[0]");
    const struct
    {
        const char* id;
        bool exposed;
    } cases[] = {
        {"a", true},        {"a.b", true},  {"a.b.c", true},   {"a.b.c.d", false}, {"b", false},  {"A", false},
        {"x", true},        {"x[1]", true}, {"x[1][2]", true}, {"x[1][2", false},  {"m.n", true}, {"m.n[3]", true},
        {"m.n[3].o", true}, {"m", true},    {"", false},       {"[0]", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.IsExposed(c.id), c.exposed) << c.id;
    set.Clear();
    EXPECT_FALSE(set.IsExposed("a"));
}

TEST(ExposureTest, StarEntriesArePatternsOverWholeIds)
{
    // Exposing *.min would also add its prefix "*"; the patterns alone go in with AddId.
    CSkinModelExposure set;
    set.Expose("p.*");
    set.AddId("*.min");
    set.AddId("gain*");
    const struct
    {
        const char* id;
        bool exposed;
    } cases[] = {
        {"p", true},     {"p.min", true},    {"p.min.value_changed", true},
        {"q.min", true}, {"q.max", false},   {"q.min.value_changed", false},
        {"gain", true},  {"gain.max", true}, {"Gain", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.IsExposed(c.id), c.exposed) << c.id;
    CSkinModelExposure all;
    all.Expose("*");
    EXPECT_TRUE(all.IsExposed(""));
    EXPECT_TRUE(all.IsExposed("anything.at.all"));
    all.Clear();
    EXPECT_FALSE(all.IsExposed("anything"));
}

TEST(ExposureTest, AnIdBringsABoundedNumberOfPrefixes)
{
    CSkinModelExposure set;
    std::string deep = "a";
    for (int level = 1; level <= 100; ++level)
        deep += "." + std::to_string(level);
    set.Expose(deep.c_str());
    EXPECT_TRUE(set.IsExposed(deep.c_str()));
    std::string prefix = "a";
    for (int level = 1; level <= 100; ++level) {
        EXPECT_EQ(level <= CSkinModelExposure::MaxPrefixes, set.IsExposed(prefix.c_str())) << level;
        prefix += "." + std::to_string(level);
    }
    const std::string longId = "x." + std::string(CSkinModelExposure::MaxPrefixedLength, 'y');
    set.Expose(longId.c_str());
    EXPECT_TRUE(set.IsExposed(longId.c_str()));
    EXPECT_FALSE(set.IsExposed("x"));
}

TEST(ExposureTest, ExposeIntoReRootsEntriesUnderAPrefix)
{
    CSkinModelExposure source;
    source.Expose("sub.gain");
    source.Expose("other");
    source.AddId("sub.x*");

    CSkinModelExposure plain;
    source.ExposeInto(plain, "sub", nullptr);
    for (const char* id : {"gain", "other", "sub", "x1"})
        EXPECT_TRUE(plain.IsExposed(id)) << id;
    EXPECT_FALSE(plain.IsExposed("sub.gain"));

    CSkinModelExposure renamed;
    source.ExposeInto(renamed, "sub", "top");
    for (const char* id : {"top", "top.gain", "other", "sub", "top.x2"})
        EXPECT_TRUE(renamed.IsExposed(id)) << id;
    EXPECT_FALSE(renamed.IsExposed("gain"));

    CSkinModelExposure copy;
    source.ExposeInto(copy, "", "ignored");
    EXPECT_TRUE(copy.IsExposed("sub.gain"));
    EXPECT_TRUE(copy.IsExposed("sub.x3"));
    EXPECT_FALSE(copy.IsExposed("x3"));
}
