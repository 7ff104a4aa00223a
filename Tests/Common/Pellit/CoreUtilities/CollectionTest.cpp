/*
 * Checks containers that own their elements and helpers that tie a registration or an object to
 * their own lifetime. Elements are created as a concrete type and read through an interface, and a
 * static count of live objects shows when they are deleted. The listener tests put the helper in
 * an inner scope, then ask the longer-lived providers whether anything is still registered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Dirty.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/CoreUtilities/CallbackHelper.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/CoreUtilities/ArgEventProviderMux.h"
#include "Support/CountingNotify.h"

using namespace Pellit::Containers;
using namespace Pellit::Core;
using namespace Pellit::CoreUtilities;

namespace {

struct IInfo
{
    virtual int Get() const = 0;
    virtual void Set(int v) = 0;
    virtual ~IInfo() = default;
};
struct Info : IInfo
{
    Info() { ++alive; }
    explicit Info(int v) : value(v) { ++alive; }
    Info(const Info& o) : IInfo(o), value(o.value) { ++alive; }
    // Assignment changes an object that already exists, so the live count must stay as it is.
    Info& operator=(const Info& o)
    {
        value = o.value;
        return *this;
    }
    ~Info() override { --alive; }
    int Get() const override { return value; }
    void Set(int v) override { value = v; }
    int value = 0;
    // No fixture resets this, so tests that check lifetimes compare it with the value they read at
    // their start.
    static inline int alive = 0;
};

TEST(DynamicCollectionTest, CopyOwnsItsOwnElements)
{
    TDynamicCollection<Info, IInfo, IVector<IInfo>> source;
    for (int i = 0; i < 3; ++i) {
        // Growing by one must keep the earlier elements: index 1 receives 2 in the second pass and
        // still holds it after the third.
        source.SetCount(source.GetCount() + 1, true);
        source[source.GetCount() - 1].value = i + 1;
    }
    TDynamicCollection<Info, IInfo, IVector<IInfo>> copy(source);
    ASSERT_EQ(copy.GetCount(), 3);
    // Changes the copy only. If both collections shared elements, the source would read 42 here
    // instead of 2.
    copy.GetItem(1)->Set(42);
    EXPECT_EQ(source.GetItem(1)->Get(), 2);
    const IConstVector<IInfo>& face = copy;
    EXPECT_EQ(face.GetItem(1)->Get(), 42);
}

TEST(DynamicCollectionTest, ChangeFlagsPropagateFromASubFilterToItsAggregate)
{
    TDynamicCollection<CDirty, IDirty, IVector<IDirty>> inner(2), outer(2);
    inner.GetItem(1)->SetDirty();
    for (int i = 0; i < 2; ++i)
        if (inner.GetItem(i)->IsDirty()) {
            // The outer flag is set before the inner one is cleared, so the change is handed on
            // rather than lost. Only index 1 was dirty, so outer index 0 stays clean.
            outer.GetItem(i)->SetDirty();
            inner.GetItem(i)->ClearDirty();
        }
    EXPECT_FALSE(outer.GetItem(0)->IsDirty());
    EXPECT_TRUE(outer.GetItem(1)->IsDirty());
    EXPECT_FALSE(inner.GetItem(1)->IsDirty());
}

TEST(CollectionTest, EmptySlotReadsNullAndDestructionDeletesTheOthers)
{
    const int before = Info::alive;
    {
        TCollection<Info, IInfo> collection;
        collection.Add(new Info(1));
        // A null element still takes a slot: the collection counts three items while only two Info
        // objects are alive.
        collection.Add(nullptr);
        collection.Add(new Info(3));
        EXPECT_EQ(collection.GetCount(), 3);
        EXPECT_EQ(collection.GetItem(1), nullptr);
        EXPECT_EQ(collection.GetItem(2)->Get(), 3);
        EXPECT_EQ(Info::alive, before + 2);
        // Growing adds a slot that reads as null and creates no object.
        collection.SetCount(4);
        EXPECT_EQ(collection.GetItem(3), nullptr);
        // Info(5) arrives and Info(1) goes, so the live count stays two above the start.
        collection.Set(0, new Info(5)); // the replaced element is deleted
        EXPECT_EQ(Info::alive, before + 2);
    }
    EXPECT_EQ(Info::alive, before);
}

TEST(DestroyAdapterTest, DestroysItsObjectThroughIDestroy)
{
    const int before = Info::alive;
    IDestroy* holder = new TDestroyAdapter<IInfo>(new Info(1));
    EXPECT_EQ(Info::alive, before + 1);
    // Deleting through the root interface has to reach both the adapter and the object it holds.
    delete holder;
    EXPECT_EQ(Info::alive, before);
}

using Counter = ZMTest::CCountingNotify;

TEST(CallbackHelperTest, KeepsTheListenerRegisteredForItsLifetime)
{
    CEventProvider provider;
    Counter counter;
    {
        CCallbackHelper helper(&provider, &counter);
        provider.Notify();
    }
    // The helper is gone by now, so this second event must not reach the counter, which stays at
    // 1.
    provider.Notify();
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(provider.HasListeners());
}

// Keeps the received arguments in order, so the test can check both what arrived and in which
// sequence.
struct Seen : TIArgCommand<int>
{
    void Execute(int v) override { values.push_back(v); }
    std::vector<int> values;
};

TEST(ArgEventProviderMuxTest, RefiresBothSourcesAndLetsGoOfThemOnDestruction)
{
    TArgEventProvider<int> first, second;
    Seen seen;
    {
        // The mux registers with both sources, so a listener added to it alone hears 1 from the
        // first and 2 from the second.
        TArgEventProviderMux<int> mux(&first, &second);
        mux.AddNotify(&seen);
        first.Notify(1);
        second.Notify(2);
        EXPECT_EQ(seen.values, (std::vector<int>{1, 2}));
    }
    // The sources outlive the mux. A registration left behind would make their next event call a
    // destroyed object.
    EXPECT_FALSE(first.HasListeners());
    EXPECT_FALSE(second.HasListeners());
}

} // namespace
