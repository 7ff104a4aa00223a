/*
 * Checks who owns the objects in a dictionary, which notifications it sends and in what order, and
 * how its iterators and a mux over two dictionaries behave. Probes record their destruction and
 * listeners record additions and removals in one shared trace, so a single comparison covers both
 * the events and their order. Tests that add borrowed local objects must take them out of the
 * dictionary before those locals die, because the fixture's dictionary outlives the test body.
 */
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/DynamicObjectsDictionary.h"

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
    // Held by reference, so the trace must outlive the probe, whose destructor still writes to it.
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
    // The command is bound to this listener's address, so the listener must stay in place and
    // alive while a dictionary may still notify it.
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
    // Destroying the dictionary sends removal notices for what it still holds, so it goes while
    // the listeners and the trace are still alive.
    void TearDown() override { dictionary.reset(); }

    // The order of declaration matters: the listeners bind to the trace, and the dictionary
    // receives the address of the log, so both must exist first.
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
    // The refused probe was passed as owned, so the dictionary destroys it at once; otherwise it
    // would leak. The borrowed one below is refused too but left alone.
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
    // The removal notice comes before the destruction, so listeners still see a living object.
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
    // The flag tells the caller whether the dictionary owned the object. Here it did, so the test
    // now has to delete it.
    EXPECT_EQ(dictionary->Detach("o", flag), owned);
    EXPECT_TRUE(flag);
    EXPECT_EQ(dictionary->Find("o"), nullptr);
    delete owned;
    dictionary->Remove("b");
    dictionary->Remove("x");
    dictionary->Remove("missing");
    flag = false;
    EXPECT_EQ(dictionary->Detach("missing", flag), nullptr);
    // The borrowed b is removed without being destroyed, and the missing ids leave no line at all.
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
    // A new iterator reports that it is done even though three objects are present; First must be
    // called before the walk.
    EXPECT_TRUE(items->IsDone());
    std::set<std::string> seen;
    for (items->First(), ids->First(); !items->IsDone(); items->Next(), ids->Next()) {
        ASSERT_FALSE(ids->IsDone());
        EXPECT_EQ(items->GetCurrent(), dictionary->Find(ids->GetValue()));
        seen.insert(ids->GetValue());
    }
    EXPECT_TRUE(ids->IsDone());
    EXPECT_EQ(seen, (std::set<std::string>{"p", "q", "r"}));
    // Drops the borrowed pointers before the local probes are destroyed.
    dictionary->Clear();
}

TEST_F(DictionaryTest, AMuxFindsInBothAndRepeatsTheirEvents)
{
    CDynamicObjectsDictionary empty;
    // The mux refers to both dictionaries. An object added later to the second one must be found
    // through it and announced by its own event.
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
    // x, the mux and its listener are locals, so the dictionary has to let go of x before they are
    // destroyed.
    dictionary->Clear();
}
