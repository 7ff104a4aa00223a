/*
 * Checks value holders, flags and the construction order of a held base by watching their visible
 * effects. A counting listener is registered on a value's event provider, the value is set several
 * times, and the count tells which sets were treated as a change. The rule depends on the stored
 * type: numbers and owned text are compared, while objects notify on each set. Other tests compare
 * addresses to tell a clone or copy from a shared object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Dirty.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/Core/RefCountItem.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Support/CountingNotify.h"

using namespace Pellit::Core;

namespace {

using Counter = ZMTest::CCountingNotify;

// Registers the counter by pointer, so it must stay alive for as long as the value sends
// notifications.
template <class V>
Counter& Listen(V& value, Counter& counter)
{
    value.GetValueChangedEventProvider().AddNotify(&counter);
    return counter;
}

TEST(ValueTest, ScalarNotifiesOnlyOnAChange)
{
    TValue<double, CEventProvider> value;
    Counter counter;
    Listen(value, counter);
    TIValue<double>& face = value;
    face.SetValue(1.0);
    face.SetValue(1.0);
    EXPECT_EQ(counter.count, 1);
    face.SetValue(2.0);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(face.GetValue(), 2.0);

    // NaN never compares equal to itself, so a plain comparison would notify on both calls. Only
    // the step from 2.0 to NaN is counted, which takes the total from 2 to 3.
    face.SetValue(std::nan(""));
    face.SetValue(std::nan("")); // NaN counts as unchanged
    EXPECT_EQ(counter.count, 3);
}

TEST(ValueTest, TextFromTwoBuffersWithEqualCharactersNotifiesOnce)
{
    TValue<const char*, CEventProvider> value;
    Counter counter;
    Listen(value, counter);
    // The arrays have equal characters at different addresses, so a pointer comparison would
    // notify twice.
    char first[] = "gain", second[] = "gain";
    value.SetValue(first);
    value.SetValue(second);
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(value.GetValue(), "gain");
    EXPECT_NE(value.GetValue(), first); // its own copy
    first[0] = 'p';
    EXPECT_STREQ(value.GetValue(), "gain");

    // Null is a value of its own: going from "gain" to null is a change and raises the count to 2.
    value.SetValue(nullptr);
    EXPECT_EQ(value.GetValue(), nullptr);
    EXPECT_EQ(counter.count, 2);
}

TEST(ValueTest, BorrowedTextAlwaysCountsAsChanged)
{
    TValue<const char*, CEventProvider> value("x");
    Counter counter;
    Listen(value, counter);
    // Static, because flag 0 makes the value keep this pointer without copying the characters.
    static const char borrowed[] = "x";
    value.SetValue(borrowed, 0); // stored text owned and equal: no notification, the copy is freed
    EXPECT_EQ(counter.count, 0);
    // The stored pointer is replaced even though no listener was told.
    EXPECT_EQ(value.GetValue(), borrowed);
    // The stored text is now borrowed, so even the same pointer counts as a change. Its characters
    // could have been altered in place, which a comparison with itself would not reveal.
    value.SetValue(borrowed, 0);
    EXPECT_EQ(counter.count, 1);
}

struct IThing
{
    virtual int Get() const = 0;
    virtual IThing* Clone() const = 0;
    virtual ~IThing() = default;
};
struct Thing : IThing
{
    explicit Thing(int v) : v(v) {}
    int Get() const override { return v; }
    IThing* Clone() const override { return new Thing(v); }
    int v;
};

TEST(ValueTest, ObjectValueStoresAClonesAndNotifiesOnEverySet)
{
    Thing initial(1);
    TValue<const IThing&, CEventProvider> value(initial);
    EXPECT_NE(&value.GetValue(), &initial);
    Counter counter;
    Listen(value, counter);
    Thing same(1);
    // Both sets pass an object equal to the stored one, yet both notify: objects are not compared.
    // Each set stores a clone, so the address differs from that of the argument while Get() still
    // returns 1.
    value.SetValue(same);
    value.SetValue(same);
    EXPECT_EQ(counter.count, 2);
    EXPECT_NE(&value.GetValue(), &same);
    EXPECT_EQ(value.GetValue().Get(), 1);
}

// A custom-property value as the holders see it: cloned into values, shared through items.
struct Property : Pellit::DataModel::Objects::IDynamicPropertyValue
{
    explicit Property(int v) : v(v) {}
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }
    const char* GetClassID() const override { return "{161949FE-1A10-44e5-80F6-0B946CA65F5B}"; }
    IDynamicPropertyValue* Clone() const override { return new Property(v); }
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }
    // Treats any two properties as different, so a comparison through this method can never hide a
    // change.
    bool IsEqual(const IDynamicPropertyValue&) const override { return false; }
    int v;
};

TEST(ValueTest, PropertyValuesAreClonedByValuesAndHoldersAndSharedByItems)
{
    using Pellit::DataModel::Objects::IDynamicPropertyValue;
    Property initial(3);
    TValue<const IDynamicPropertyValue&, CEventProvider> value(initial);
    // The downcast is valid because Clone() creates a Property, and the 3 shows that its content
    // came along.
    EXPECT_EQ(static_cast<const Property&>(value.GetValue()).v, 3);

    TOwnershipWithClone<const IDynamicPropertyValue> holder(new Property(4), 1);
    TOwnershipWithClone<const IDynamicPropertyValue> copy(holder);
    EXPECT_NE(copy.Get(), holder.Get());

    RefCountItemPtr<const IDynamicPropertyValue&> shared;
    // The pointer takes over the reference the item was created with, and the item owns the clone.
    // Passing the address of the local initial instead would make the item delete a stack object.
    shared.Attach(
        new MTRefCountItem<const IDynamicPropertyValue&, OwnedPtr<const IDynamicPropertyValue>>(initial.Clone()));
    EXPECT_STREQ(shared->GetValue().GetClassID(), "{161949FE-1A10-44e5-80F6-0B946CA65F5B}");
}

TEST(DirtyTest, NewFlagIsCleanAndFollowsSetAndClear)
{
    CDirty flag;
    IDirty& face = flag;
    EXPECT_FALSE(face.IsDirty());
    face.SetDirty();
    EXPECT_TRUE(face.IsDirty());
    // Copying carries the current state: a copy made while the flag is set is dirty, and assigning
    // the cleared flag later makes it clean again.
    CDirty copy(flag);
    EXPECT_TRUE(copy.IsDirty());
    face.ClearDirty();
    EXPECT_FALSE(face.IsDirty());
    copy = flag;
    EXPECT_FALSE(copy.IsDirty());
}

TEST(EnableTest, StartsEnabledAndNotifiesOnlyOnAChange)
{
    CEnable enable;
    Counter counter;
    enable.GetEventProvider().AddNotify(&counter);
    EXPECT_TRUE(enable.IsEnabled());
    // The flag is already true on a new object, so this is no change and the count stays at 0.
    enable.SetEnabled(true);
    EXPECT_EQ(counter.count, 0);
    enable.SetEnabled(false);
    enable.SetEnabled(false);
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(enable.IsEnabled());
    // Both accessors return the same provider, so a listener added through one hears everything
    // sent through the other.
    EXPECT_EQ(&enable.GetEnableEvents(), &enable.GetEventProvider());
}

// The held member is built before the bases after the holder and destroyed after them.
struct Trace
{
    explicit Trace(std::string* log) : log(log) { *log += "T"; }
    ~Trace() { *log += "t"; }
    std::string* log;
};
struct Rest
{
    // Reads t.log during construction, so the Trace must already be complete at this point.
    explicit Rest(Trace& t) : log(t.log) { *log += "R"; }
    ~Rest() { *log += "r"; }
    std::string* log;
};
// Bases are built in the order declared here, so the Trace exists before Rest receives it. An
// ordinary Trace member would be built after both bases, and swapping the bases would hand Rest an
// unbuilt object.
struct Holds : private THolder<Trace>, public Rest
{
    explicit Holds(std::string* log) : THolder<Trace>(log), Rest(GetHeld()) {}
};

TEST(HolderTest, HeldObjectOutlivesTheLaterBases)
{
    std::string log;
    {
        Holds h(&log);
    }
    // Capitals mark construction and small letters destruction: T then R on the way in, and the
    // exact reverse on the way out.
    EXPECT_EQ(log, "TRrt");
}

} // namespace
