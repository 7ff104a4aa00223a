/*
 * Checks that CIncrementalMemDataObject, written as a snapshot against a previous one, shares the
 * entries that did not change and creates new ones for those that did. Snapshot() serializes a
 * State into a new object linked to its predecessor; the tests then compare entry pointers, since
 * equal pointers mean a shared entry. BuildDifference works on two such linked snapshots and
 * yields a stream with the changed values. Other tests use a single object as a plain typed store.
 * A previous snapshot must stay alive until ClearPrevious() cuts the link.
 */
#include "Common/Pellit/Serialization/IncrementalMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Pellit::Serialization;

namespace {

// Nested content with two values, so that one can change while the other stays shared. Reading
// accepts missing values only from an incremental stream, and tries b even if a was absent.
struct Inner : ISerializable
{
    int32_t a = 1;
    int32_t b = 2;
    bool Serialize(IWriteDataStream& s) const override { return s.WriteInt32("a", a) && s.WriteInt32("b", b); }
    bool DeSerialize(IReadDataStream& s) override
    {
        bool ok = s.ReadInt32("a", &a);
        ok = s.ReadInt32("b", &b) && ok;
        return ok || s.IsIncremental();
    }
};

// Twelve entries at the top level: v0 to v9, level and the nested inner. It is only ever written
// here, so DeSerialize has nothing to restore.
struct State : ISerializable
{
    std::vector<int32_t> values = std::vector<int32_t>(10, 0);
    double level = 0.5;
    Inner inner;
    bool Serialize(IWriteDataStream& s) const override
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (!s.WriteInt32(("v" + std::to_string(i)).c_str(), values[i]))
                return false;
        return s.WriteDouble("level", level) && s.WriteObject("inner", &inner);
    }
    bool DeSerialize(IReadDataStream&) override { return true; }
};

// The new snapshot keeps referring to previous, which stays owned by the caller. EXPECT_TRUE is
// used because the ASSERT macros cannot return from a function with a result.
std::unique_ptr<CIncrementalMemDataObject> Snapshot(const State& state, CIncrementalMemDataObject* previous)
{
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(previous, false, nullptr);
    EXPECT_TRUE(state.Serialize(*snapshot));
    return snapshot;
}

} // namespace

TEST(IncrementalMemDataObjectTest, IdenticalSnapshotSharesEveryEntry)
{
    State state;
    auto first = Snapshot(state, nullptr);
    EXPECT_FALSE(first->IsUnchanged());
    auto second = Snapshot(state, first.get());
    EXPECT_TRUE(second->IsUnchanged());
    for (const char* name : {"v0", "v9", "level", "inner"}) {
        EXPECT_EQ(second->FindEntry(name), first->FindEntry(name)) << name;
        // One share belongs to each snapshot. The nested object is shared as a whole, like a plain
        // value.
        EXPECT_EQ(second->FindEntry(name)->GetShareCount(), 2u) << name;
    }
}

TEST(IncrementalMemDataObjectTest, OneChangeGivesOneNewEntryAndOlderSnapshotsMayGo)
{
    State state;
    auto first = Snapshot(state, nullptr);
    state.values[3] = 7;
    state.inner.b = 9;
    auto second = Snapshot(state, first.get());
    EXPECT_FALSE(second->IsUnchanged());
    EXPECT_NE(second->FindEntry("v3"), first->FindEntry("v3"));
    EXPECT_EQ(second->FindEntry("v4"), first->FindEntry("v4"));
    // The changed nested object is new, but shares its unchanged inner value.
    CIncrementalMemDataObject* innerNew = second->FindEntry("inner")->GetValue()->GetObject();
    CIncrementalMemDataObject* innerOld = first->FindEntry("inner")->GetValue()->GetObject();
    ASSERT_NE(innerNew, innerOld);
    EXPECT_EQ(innerNew->FindEntry("a"), innerOld->FindEntry("a"));
    EXPECT_NE(innerNew->FindEntry("b"), innerOld->FindEntry("b"));

    // The link has to be cut before the older snapshot is destroyed. Shared entries survive that:
    // v4 had two holders and now has one.
    second->ClearPrevious();
    first.reset();
    int32_t v = 0;
    EXPECT_TRUE(second->ReadInt32("v4", &v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(second->FindEntry("v4")->GetShareCount(), 1u);
    Inner read;
    EXPECT_TRUE(second->ReadObject("inner", &read));
    EXPECT_EQ(read.a, 1);
    EXPECT_EQ(read.b, 9);
}

TEST(IncrementalMemDataObjectTest, TypesAndSizesMustMatch)
{
    CIncrementalMemDataObject data(nullptr);
    EXPECT_TRUE(data.WriteInt64("wide", 5));
    EXPECT_TRUE(data.WriteInt32("narrow", 6));
    EXPECT_TRUE(data.WriteInt32("narrow", 8)); // the last write wins
    EXPECT_TRUE(data.WriteString("null", nullptr));
    EXPECT_TRUE(data.WriteString("text", "abc"));
    const unsigned char bytes[3] = {1, 2, 3};
    EXPECT_TRUE(data.WriteData("bytes", bytes, 3));
    EXPECT_TRUE(data.WriteBool("flag", true));
    EXPECT_TRUE(data.WriteFloat("f", 0.25f));
    // Eight writes give seven entries, because the second write to "narrow" replaced the first.
    EXPECT_EQ(data.GetEntriesCount(), 7);

    int32_t i32 = -1;
    int64_t i64 = -1;
    EXPECT_FALSE(data.ReadInt32("wide", &i32));
    // A read of the wrong type fails and leaves the caller's variable as it was.
    EXPECT_EQ(i32, -1);
    EXPECT_TRUE(data.ReadInt64("wide", &i64));
    EXPECT_EQ(i64, 5);
    EXPECT_TRUE(data.ReadInt32("narrow", &i32));
    EXPECT_EQ(i32, 8);
    EXPECT_FALSE(data.ReadInt32("missing", &i32));
    double d = 0;
    EXPECT_FALSE(data.ReadDouble("f", &d));
    // Starts as a non-null dummy so that the check below proves the read stored a null, and did
    // not merely leave the pointer alone.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_TRUE(data.ReadString("null", &text));
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(data.ReadString("text", &text));
    EXPECT_STREQ(text, "abc");
    ReleaseString(text);
    // The size goes in as the room available and comes back as the size needed: 2 is too small,
    // the call fails and sets 3, and the same variable then fits the retry.
    size_t size = 2;
    unsigned char into[3] = {};
    EXPECT_FALSE(data.ReadDataInto("bytes", into, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_TRUE(data.ReadDataInto("bytes", into, &size));
    EXPECT_EQ(into[2], 3);
    // With no destination the call only asks for the size, which counts as success.
    EXPECT_TRUE(data.ReadDataInto("bytes", nullptr, &size));
    bool flag = false;
    EXPECT_TRUE(data.ReadBool("flag", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(data.RemoveItem("flag"));
    EXPECT_FALSE(data.HasItem("flag"));
    data.Clear();
    EXPECT_EQ(data.GetEntriesCount(), 0);
}

TEST(IncrementalMemDataObjectTest, ChangesToAndFromNaNAndSignedZeroAreStored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double before, after;
        bool shared;
    } cases[] = {{1.0, nan, false}, {nan, 1.0, false}, {nan, nan, true}, {0.0, -0.0, false}, {2.5, 2.5, true}};
    for (const Case& c : cases) {
        CIncrementalMemDataObject first(nullptr, false, nullptr);
        first.WriteDouble("x", c.before);
        // The same cases run as float, so both widths must follow the same rule.
        first.WriteFloat("y", static_cast<float>(c.before));
        CIncrementalMemDataObject second(&first, false, nullptr);
        second.WriteDouble("x", c.after);
        second.WriteFloat("y", static_cast<float>(c.after));
        EXPECT_EQ(second.FindEntry("x") == first.FindEntry("x"), c.shared) << c.before << " -> " << c.after;
        EXPECT_EQ(second.FindEntry("y") == first.FindEntry("y"), c.shared) << c.before << " -> " << c.after;
        EXPECT_EQ(second.IsUnchanged(), c.shared);
    }
}

TEST(IncrementalMemDataObjectTest, LosingAnEntryIsAChange)
{
    CIncrementalMemDataObject first(nullptr, false, nullptr);
    first.WriteInt32("kept", 1);
    first.WriteInt32("dropped", 2);
    CIncrementalMemDataObject second(&first, false, nullptr);
    second.WriteInt32("kept", 1);
    EXPECT_EQ(second.FindEntry("kept"), first.FindEntry("kept"));
    // What was written matches, but one entry of the previous snapshot is still missing.
    // IsUnchanged() therefore means something only once the whole object has been written.
    EXPECT_FALSE(second.IsUnchanged());
    second.WriteInt32("dropped", 2);
    EXPECT_TRUE(second.IsUnchanged());

    // The same inside a nested object: the outer snapshot counts as changed too.
    struct Writes : ISerializable
    {
        bool both = true;
        bool Serialize(IWriteDataStream& s) const override
        {
            return s.WriteInt32("a", 1) && (!both || s.WriteInt32("b", 2));
        }
        bool DeSerialize(IReadDataStream&) override { return true; }
    } nested;
    CIncrementalMemDataObject outerFirst(nullptr, false, nullptr);
    outerFirst.WriteObject("n", &nested);
    nested.both = false;
    CIncrementalMemDataObject outerSecond(&outerFirst, false, nullptr);
    outerSecond.WriteObject("n", &nested);
    // The second write holds a = 1, equal to before, but lacks b. Comparing only the values
    // written would miss this and share the old nested object.
    EXPECT_FALSE(outerSecond.IsUnchanged());
    EXPECT_NE(outerSecond.FindEntry("n"), outerFirst.FindEntry("n"));
}

TEST(IncrementalMemDataObjectTest, DifferenceHoldsOnlyWhatChanged)
{
    State state;
    auto first = Snapshot(state, nullptr);
    state.values[2] = 5;
    state.inner.a = 4;
    auto second = Snapshot(state, first.get());

    CIncrementalMemDataObject back(nullptr);
    // The first argument is the state to leave and the second the state to reach, so the result
    // holds the values of first: v2 goes from 5 back to 0.
    ASSERT_TRUE(CIncrementalMemDataObject::BuildDifference(second.get(), first.get(), &back));
    EXPECT_TRUE(back.IsIncremental());
    EXPECT_TRUE(back.HasItem("v2"));
    EXPECT_FALSE(back.HasItem("v3"));
    EXPECT_FALSE(back.HasItem("level"));
    ASSERT_TRUE(back.HasItem("inner"));
    Inner inner;
    // 77 occurs in neither snapshot, so a field still at 77 afterwards was not touched by the
    // read.
    inner.a = inner.b = 77;
    EXPECT_TRUE(back.ReadObject("inner", &inner));
    EXPECT_EQ(inner.a, 1);
    EXPECT_EQ(inner.b, 77); // unchanged values are not in the difference

    State all;
    all.values.assign(10, 9);
    all.level = 9;
    all.inner.a = all.inner.b = 9;
    auto third = Snapshot(all, second.get());
    CIncrementalMemDataObject forward(nullptr);
    ASSERT_TRUE(CIncrementalMemDataObject::BuildDifference(second.get(), third.get(), &forward));
    // All entries differ here, the nested ones too (a from 4 to 9, b from 2 to 9). The difference
    // is then a complete state and is not marked incremental.
    EXPECT_FALSE(forward.IsIncremental());

    CIncrementalMemDataObject unrelated(nullptr);
    // third was built on second, not on first. Only directly linked snapshots can be compared,
    // though in either direction, as the two calls above show.
    EXPECT_FALSE(CIncrementalMemDataObject::BuildDifference(first.get(), third.get(), &unrelated));
}

TEST(IncrementalMemDataObjectTest, FailedNestedWriteIsNotStored)
{
    struct Failing : ISerialize
    {
        bool Serialize(IWriteDataStream& s) const override
        {
            // Leaves some content behind before failing, so the test can tell that a half-written
            // object is not kept.
            s.WriteInt32("partial", 1);
            return false;
        }
    } failing;
    CIncrementalMemDataObject data(nullptr);
    EXPECT_FALSE(data.WriteObject("obj", &failing));
    EXPECT_FALSE(data.HasItem("obj"));
    // An entry needs a name; a null one is refused.
    EXPECT_FALSE(data.WriteInt32(nullptr, 1));
}
