/*
 * Checks the order in which skin collections create, disconnect and destroy their items when the
 * count changes, on a pre-compile and on destruction. Journal items, a journal factory and a
 * listener append text entries to one shared vector, so a single comparison covers the sequence
 * across several objects. A collection drives its factory through a begin call, the per-item calls
 * and an end call, and FOREACH collections take their count from the sources added to them. The
 * journal is declared ahead of the collections because their destructors still write to it.
 */
#include "Common/Pellit/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

using Journal = std::vector<std::string>;

// An item that writes its disconnection and destruction into the journal.
class JournalItem : public virtual ISkinCollectionItem
{
public:
    JournalItem(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~JournalItem() override { journal.push_back("destroy " + name); }
    void Disconnect() override { journal.push_back("disconnect " + name); }

private:
    Journal& journal;
    std::string name;
};

// A factory whose slots hold journal items; it writes every call, with the attributes each item gets.
class JournalFactory : public virtual ISkinCollectionItemFactory
{
public:
    JournalFactory(Journal& journal, std::string name, std::vector<std::string> watched = {"item_id"})
        : journal(journal),
          name(std::move(name)),
          watched(std::move(watched))
    {}
    ~JournalFactory() override
    {
        // Clears the slots by hand so that the items' destroy entries come before the factory's
        // own entry; left to member destruction, they would come after it.
        slots.clear();
        journal.push_back(name + " factory destroyed");
    }

    int32_t GetCount() const override { return static_cast<int32_t>(slots.size()); }
    void BeginCountChange(int32_t delta) override
    {
        journal.push_back(name + " begin " + std::to_string(delta));
        // Slots are added before the items are made, because Make writes into an existing slot.
        // With 1 slot and a delta of 2, indexes 1 and 2 become valid but hold null.
        if (delta >= 1)
            slots.resize(slots.size() + static_cast<size_t>(delta));
    }
    bool CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override
    {
        return Make("create", index, attributes);
    }
    bool CreatePreCompileItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override
    {
        return Make("precompile", index, attributes);
    }
    void DestroyItem(int32_t index) override
    {
        // Empties the slot but keeps it, so the indexes of the other items stay put and GetCount
        // does not change until EndCountChange.
        if (index >= 0 && index < GetCount())
            slots[static_cast<size_t>(index)].reset();
    }
    ISkinCollectionItem* GetItem(int32_t index) override
    {
        return index >= 0 && index < GetCount() ? slots[static_cast<size_t>(index)].get() : nullptr;
    }
    void EndCountChange(int32_t delta) override
    {
        journal.push_back(name + " end " + std::to_string(delta));
        // Only a negative delta enters the loop: -2 removes the last two slots, 2 removes none.
        // The empty check stops a delta that is larger than the slot count.
        for (int32_t i = delta; i < 0 && !slots.empty(); ++i)
            slots.pop_back();
    }

    // What both create calls return; Make stores the item even when this is false.
    bool result = true;

private:
    bool Make(const char* what, int32_t index, const Containers::IConstNamedAttributes& attributes)
    {
        std::string entry = name + " " + what + " " + std::to_string(index);
        for (const std::string& attribute : watched) {
            const char* value = attributes.GetValue(attribute.c_str());
            entry += " " + attribute + "=" + (value != nullptr ? value : "(none)");
        }
        journal.push_back(entry);
        // The index is not checked here, so BeginCountChange must have made room first. The item
        // is named after factory and index, so slot 1 of bands is journalled as bands1.
        slots[static_cast<size_t>(index)] = std::make_unique<JournalItem>(journal, name + std::to_string(index));
        return result;
    }

    Journal& journal;
    std::string name;
    std::vector<std::string> watched;
    std::vector<std::unique_ptr<JournalItem>> slots;
};

// Writes the count events of one collection into the journal.
class CountEventsJournal
{
public:
    CountEventsJournal(Journal& journal, DataModel::IConstCollection& collection, std::string name)
        : journal(journal),
          collection(collection),
          name(std::move(name))
    {
        // The collection receives pointers to members of this object, so the destructor takes them
        // off again and the collection has to outlive this listener.
        collection.GetCountChangingEvents().AddNotify(&changing);
        collection.GetCountChangedEvents().AddNotify(&changed);
    }
    ~CountEventsJournal()
    {
        collection.GetCountChangingEvents().RemoveNotify(&changing);
        collection.GetCountChangedEvents().RemoveNotify(&changed);
    }

private:
    void OnChanging(int count) { journal.push_back(name + " changing " + std::to_string(count)); }
    void OnChanged() { journal.push_back(name + " changed"); }

    Journal& journal;
    DataModel::IConstCollection& collection;
    std::string name;
    Core::TArgCommand<CountEventsJournal, int> changing{this, &CountEventsJournal::OnChanging};
    Core::TCommand<CountEventsJournal> changed{this, &CountEventsJournal::OnChanged};
};

TEST(SkinCollectionTest, CountChangesCreateAndDestroyItemsInTheirOrder)
{
    Journal journal;
    CSkinCollection bands("bands");
    bands.SetItemFactory(new JournalFactory(journal, "bands"));
    CountEventsJournal events(journal, bands, "bands");
    EXPECT_TRUE(journal.empty());

    bands.SetCount(3);
    EXPECT_EQ(
        (Journal{"bands changing 3", "bands begin 3", "bands create 0 item_id=bands[0]",
                 "bands create 1 item_id=bands[1]", "bands create 2 item_id=bands[2]", "bands end 3", "bands changed"}),
        journal);

    journal.clear();
    // The changing event carries the new count, while begin and end carry the difference: going
    // from 3 to 1 gives 1 for the event and -2 for the factory.
    bands.SetCount(1);
    EXPECT_EQ((Journal{"bands changing 1", "bands begin -2", "disconnect bands1", "disconnect bands2", "destroy bands1",
                       "destroy bands2", "bands end -2", "bands changed"}),
              journal);
    EXPECT_EQ(1, bands.GetCount());
    EXPECT_EQ(1, bands.GetItemFactory()->GetCount());

    journal.clear();
    // Setting the count it already has raises no event and makes no factory call.
    bands.SetCount(1);
    EXPECT_TRUE(journal.empty());
}

TEST(SkinCollectionTest, CountsAreHeldInsideTheRangeAndNeverBelowZero)
{
    struct Case
    {
        int32_t min, max, wanted, expected;
    };
    // The expected values match raising to the minimum, cutting to the maximum, then holding the
    // result between 0 and MaxItemCount. With 4..3, 0 rises to 4 and falls to 3; with -7..-1, 2
    // falls to -1 and ends at 0.
    const Case cases[] = {
        {0, CSkinCollectionBase::MaxItemCount, -5, 0},
        {0, CSkinCollectionBase::MaxItemCount, INT32_MIN, 0},
        {2, 3, 5, 3},
        {2, 3, 1, 2},
        {4, 3, 0, 3}, // the maximum wins over a greater minimum
        {-7, -1, 2, 0},
        {0, INT32_MAX, INT32_MAX, CSkinCollectionBase::MaxItemCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " + std::to_string(c.wanted));
        CSkinCollection collection("c");
        collection.SetCountRange(c.min, c.max);
        collection.SetCount(c.wanted);
        EXPECT_EQ(c.expected, collection.GetCount());
    }

    Journal journal;
    CSkinCollection negative("n");
    negative.SetItemFactory(new JournalFactory(journal, "n"));
    negative.SetCount(2);
    journal.clear();
    // -3 is held at 0, so the change from 2 is -2 and not -5; a delta of -5 would reach for
    // indexes below zero.
    negative.SetCount(-3);
    EXPECT_EQ((Journal{"n begin -2", "disconnect n0", "disconnect n1", "destroy n0", "destroy n1", "n end -2"}),
              journal)
        << "only the existing indexes 0 and 1 are touched";
}

TEST(SkinCollectionTest, PreCompileBuildsOneThrowAwayItemAndDroppingItLeavesNoSlot)
{
    Journal journal;
    CSkinCollection bands("bands");
    bands.SetItemFactory(new JournalFactory(journal, "bands"));
    EXPECT_TRUE(bands.PreCompile());
    EXPECT_TRUE(bands.PreCompile());
    EXPECT_EQ((Journal{"bands begin 1", "bands precompile 0 item_id=bands[]", "bands end 1"}), journal);
    EXPECT_TRUE(bands.IsPreCompiled());
    // The throw-away item takes slot 0 of the factory but does not count as an item of the
    // collection.
    EXPECT_EQ(0, bands.GetCount());

    // A count set meanwhile waits until the throw-away item is gone.
    bands.SetCount(2);
    EXPECT_EQ(1, bands.GetItemFactory()->GetCount());

    journal.clear();
    // Disconnecting is a separate step that comes before destroying, which gives up the slot; the
    // waiting count of 2 is applied after that.
    bands.DisconnectPreCompileItem();
    bands.DestroyPreCompileItem();
    EXPECT_FALSE(bands.IsPreCompiled());
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ((Journal{"disconnect bands0", "bands begin -1", "destroy bands0", "bands end -1"}),
              Journal(journal.begin(), journal.begin() + 4));
    EXPECT_EQ("bands create 0 item_id=bands[0]", journal[5]);
    EXPECT_EQ(2, bands.GetItemFactory()->GetCount());

    CSkinCollection failing("f");
    auto* factory = new JournalFactory(journal, "f");
    factory->result = false;
    failing.SetItemFactory(factory);
    EXPECT_FALSE(failing.PreCompile());

    CSkinCollection empty("e");
    // With no factory there is nothing to build, which counts as success, and the collection still
    // has to accept both teardown calls.
    EXPECT_TRUE(empty.PreCompile());
    empty.DisconnectPreCompileItem();
    empty.DestroyPreCompileItem();
    EXPECT_FALSE(empty.IsPreCompiled());
}

TEST(SkinCollectionTest, DestroyingACollectionDestroysEveryItemBeforeTheFactory)
{
    Journal journal;
    {
        CSkinCollection bands("bands");
        bands.SetItemFactory(new JournalFactory(journal, "bands"));
        bands.SetCount(2);
        journal.clear();
    }
    // The collection shrinks to zero through its factory before deleting it, so the factory is
    // still there to handle the begin, destroy and end calls.
    EXPECT_EQ((Journal{"bands begin -2", "disconnect bands0", "disconnect bands1", "destroy bands0", "destroy bands1",
                       "bands end -2", "bands factory destroyed"}),
              journal);

    journal.clear();
    {
        CSkinCollection compiled("c");
        compiled.SetItemFactory(new JournalFactory(journal, "c"));
        compiled.PreCompile();
        journal.clear();
    }
    EXPECT_EQ((Journal{"disconnect c0", "c begin -1", "destroy c0", "c end -1", "c factory destroyed"}), journal);
}

TEST(SkinCollectionTest, ForEachFollowsTheSmallestSourceAndCutsItsItemsLooseFirst)
{
    Journal journal;
    CSkinCollection a("a");
    CSkinCollection b("b");
    a.SetItemFactory(new JournalFactory(journal, "a"));
    b.SetItemFactory(new JournalFactory(journal, "b"));
    a.SetCount(4);
    b.SetCount(2);

    CForEachSkinCollection rows("rows");
    rows.SetItemFactory(new JournalFactory(journal, "rows", {"item_id", "a_item_id", "b_item_id"}));
    EXPECT_EQ(0, rows.GetCount());
    // Passing false leaves the count alone although a already has 4 items; adding b then brings it
    // to the smaller of 4 and 2.
    rows.AddSourceCollection("a", &a, false);
    EXPECT_EQ(0, rows.GetCount());
    rows.AddSourceCollection("b", &b);
    EXPECT_EQ(2, rows.GetCount());
    ASSERT_EQ(2, rows.GetItemFactory()->GetCount());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "rows create 1 item_id=rows[1] a_item_id=a[1] b_item_id=b[1]"),
              journal.end());

    journal.clear();
    b.SetCount(1);
    // rows1 is disconnected while b1 still exists, then again when rows shrinks, so an item has to
    // accept a second Disconnect.
    EXPECT_EQ((Journal{"disconnect rows1", "b begin -1", "disconnect b1", "destroy b1", "b end -1", "rows begin -1",
                       "disconnect rows1", "destroy rows1", "rows end -1"}),
              journal);
    EXPECT_EQ(1, rows.GetCount());

    journal.clear();
    b.SetCount(0);
    EXPECT_EQ(0, rows.GetCount());
    a.SetCount(1);
    EXPECT_EQ(0, rows.GetCount()) << "a source with no item leaves none";

    CForEachSkinCollection alone("alone");
    alone.SetItemFactory(new JournalFactory(journal, "alone"));
    EXPECT_EQ(0, alone.GetCount());
    alone.AddSourceCollection("missing", nullptr);
    EXPECT_EQ(0, alone.GetCount());

    rows.Disconnect();
    EXPECT_EQ(0u, rows.GetSourceCount());
    // Both sources now have one item, so a FOREACH still attached would go to 1.
    b.SetCount(1);
    EXPECT_EQ(0, rows.GetCount()) << "a disconnected FOREACH no longer follows";
}

TEST(SkinCollectionTest, ForEachPreCompilesItsSourcesWithEmptyIndexes)
{
    Journal journal;
    CSkinCollection a("a");
    a.SetItemFactory(new JournalFactory(journal, "a"));
    CForEachSkinCollection rows("rows");
    // The item name replaces item_id as the attribute name and also forms the one for the source,
    // a_row.
    rows.SetItemName("row");
    rows.SetItemFactory(new JournalFactory(journal, "rows", {"row", "a_row"}));
    rows.AddSourceCollection("a", &a);
    EXPECT_TRUE(rows.PreCompile());
    // The source is pre-compiled first, so its item exists when the rows item is built; the
    // brackets are empty because no real index applies.
    EXPECT_EQ((Journal{"a begin 1", "a precompile 0 item_id=a[]", "a end 1", "rows begin 1",
                       "rows precompile 0 row=rows[] a_row=a[]", "rows end 1"}),
              journal);
    EXPECT_TRUE(a.IsPreCompiled());
}

TEST(SkinCollectionTest, ASourceThatGoesFirstTakesTheForEachItemsWithIt)
{
    Journal journal;
    auto a = std::make_unique<CSkinCollection>("a");
    a->SetItemFactory(new JournalFactory(journal, "a"));
    a->SetCount(2);
    CForEachSkinCollection rows("rows");
    rows.SetItemFactory(new JournalFactory(journal, "rows"));
    rows.AddSourceCollection("a", a.get());
    rows.AddSourceCollection("a", a.get());
    ASSERT_EQ(2, rows.GetCount());

    journal.clear();
    a.reset();
    EXPECT_EQ((Journal{"rows begin -2", "disconnect rows0", "disconnect rows1", "destroy rows0", "destroy rows1",
                       "rows end -2", "a begin -2", "disconnect a0", "disconnect a1", "destroy a0", "destroy a1",
                       "a end -2", "a factory destroyed"}),
              journal);
    EXPECT_EQ(0, rows.GetCount());
    // The source no longer exists at this point, so Disconnect must not reach for it.
    rows.Disconnect();
}

TEST(SkinCollectionTest, ACountChangedByAListenerIsFollowedOnceTheRunningChangeEnds)
{
    Journal journal;
    CSkinCollection bands("bands");
    bands.SetItemFactory(new JournalFactory(journal, "bands"));
    struct Shrink : Core::INotify
    {
        explicit Shrink(CSkinCollection& collection) : collection(collection) {}
        void Notify() override
        {
            // The check keeps the listener from setting the count again when the change to 1
            // notifies it in turn.
            if (collection.GetCount() > 1)
                collection.SetCount(1);
        }
        CSkinCollection& collection;
    } shrink(bands);
    bands.GetCountChangedEvents().AddNotify(&shrink);
    bands.SetCount(3);
    EXPECT_EQ(1, bands.GetCount());
    EXPECT_EQ(1, bands.GetItemFactory()->GetCount());
    // shrink is declared after bands and destroyed before it, so it is taken off the list while
    // both exist.
    bands.GetCountChangedEvents().RemoveNotify(&shrink);
}

TEST(SkinCollectionTest, ItemsPastTheLiveItemBoundStayEmptySlots)
{
    CSkinModel model(nullptr, nullptr);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.BeginRecording(nullptr);
    IParsedTemplate* content = parser.EndRecording();
    ASSERT_NE(nullptr, content);
    auto context = std::make_shared<CCollectionItemContext>();
    context->liveItems = CCollectionItemContext::MaxLiveItems - 1;
    std::unique_ptr<Serialization::ISerializable> state(parser.SaveState(CSkinParser::kFilePaths));
    CSkinCollection bands("bands");
    bands.SetItemFactory(new CSkinModelCollectionItemFactory(&model, content, *state, context));
    // Item 0 brings the shared counter to its bound, so slots 1 and 2 are made but hold null.
    bands.SetCount(3);
    ASSERT_EQ(3, bands.GetItemFactory()->GetCount());
    EXPECT_NE(nullptr, bands.GetItemFactory()->GetItem(0));
    EXPECT_EQ(nullptr, bands.GetItemFactory()->GetItem(1));
    EXPECT_EQ(nullptr, bands.GetItemFactory()->GetItem(2));
    EXPECT_EQ(CCollectionItemContext::MaxLiveItems, context->liveItems);
    bands.SetCount(0);
    // Only the one item that was built is given back; counting the two empty slots as well would
    // leave MaxLiveItems - 3.
    EXPECT_EQ(CCollectionItemContext::MaxLiveItems - 1, context->liveItems);
}

} // namespace
