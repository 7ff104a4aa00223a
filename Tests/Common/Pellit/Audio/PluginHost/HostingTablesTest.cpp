/*
 * Exercises the two plug-in host tables: creation by class id, value comparison, cloning, and
 * reading back what was stored. Data goes through an in-memory data object, either written by a
 * table itself or by a callback-driven object whose count can disagree with the items after it.
 * The routing tests also fix the order connections are kept in and which additions replace earlier
 * ones. Each test builds its own tables and data, so the tests can run in any order.
 */
#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Pellit::Audio::PluginHost::CMIDIRoutingTable;
using Pellit::Audio::PluginHost::CParamsMappingTable;
using Pellit::DataModel::Objects::IDynamicPropertyValue;
using Pellit::Serialization::CMemDataObject;
using Connection = CMIDIRoutingTable::MIDIConnection;

// A nested object written by hand, for stored data this code would never write.
class CNested : public Pellit::Serialization::ISerialize
{
public:
    // The callable is copied into the std::function, but objects it captured by reference are not,
    // so those must live until the last Serialize call.
    template <class F>
    explicit CNested(F f) : write(f)
    {}
    bool Serialize(Pellit::Serialization::IWriteDataStream& s) const override { return write(s); }
    std::function<bool(Pellit::Serialization::IWriteDataStream&)> write;
};

TEST(ParamsMappingTable, FactoryMadeTableRoundTripsAndComparesByItems)
{
    // The cast must name the same interface as the id passed, because static_cast checks nothing
    // at run time.
    std::unique_ptr<IDynamicPropertyValue> made(static_cast<IDynamicPropertyValue*>(
        Pellit::Runtime::CreateRuntimeObject(CParamsMappingTable::ClassId, IDynamicPropertyValue::InterfaceId)));
    ASSERT_NE(made, nullptr);
    // Either half of the lookup can fail: here the class is known but the interface id is another
    // one, and next the interface is kept while the class id changes.
    EXPECT_EQ(
        Pellit::Runtime::CreateRuntimeObject(CParamsMappingTable::ClassId, "{1CB9A905-C305-400d-8779-1D74B17255AB}"),
        nullptr);
    EXPECT_EQ(Pellit::Runtime::CreateRuntimeObject("{d0a22da4-83b1-4dd4-a037-7509d066ee26}",
                                                   IDynamicPropertyValue::InterfaceId),
              nullptr);
    CParamsMappingTable table(3);
    // Only the middle item is filled, so the round trip carries set and unset items together.
    table.items[1] = {2, 7};
    EXPECT_TRUE(table.items[0].IsUnset());
    EXPECT_FALSE(table.items[1].IsUnset());
    CMemDataObject data;
    ASSERT_TRUE(table.Serialize(data));
    CParamsMappingTable back;
    ASSERT_TRUE(back.DeSerialize(data));
    EXPECT_TRUE(back.IsEqual(table));
    // Cloned before the edit, so the inequality shows that the clone keeps its own items. The new
    // 8 matches neither 2 nor 7, which makes it a real change.
    std::unique_ptr<IDynamicPropertyValue> clone(back.Clone());
    back.items[1].paramIndex = 8;
    EXPECT_FALSE(back.IsEqual(*clone));
    EXPECT_FALSE(table.IsEqual(CMIDIRoutingTable()));
}

TEST(ParamsMappingTable, HostileOrIncompleteCountsFailWithoutSizing)
{
    struct Case
    {
        int32_t count;
        bool withItem;
    };
    // A negative count, the largest int32, 1000 with just "m0" stored, and 1 with no item at all.
    const Case cases[] = {{-1, false}, {2147483647, false}, {1000, true}, {1, false}};
    for (const Case& c : cases) {
        CNested map([&](Pellit::Serialization::IWriteDataStream& s) {
            s.WriteInt32("mCount", c.count);
            if (c.withItem) {
                CNested item(
                    [](Pellit::Serialization::IWriteDataStream& i) { return i.WriteInt32("pluginPropIndex", 1); });
                s.WriteObject("m0", &item);
            }
            return true;
        });
        CMemDataObject data;
        data.WriteObject("map", &map);
        CParamsMappingTable table(2);
        EXPECT_FALSE(table.DeSerialize(data)) << c.count;
        // The table began with two items, and a refused count of 1000 must not have grown it.
        EXPECT_LE(table.items.size(), 2u) << c.count;
    }
    // An item lacking "paramIndex" fails the read.
    CNested map([](Pellit::Serialization::IWriteDataStream& s) {
        // The count agrees with the stored items here, so the missing field is the only reason to
        // fail.
        s.WriteInt32("mCount", 1);
        CNested item([](Pellit::Serialization::IWriteDataStream& i) { return i.WriteInt32("pluginPropIndex", 1); });
        return s.WriteObject("m0", &item);
    });
    CMemDataObject data;
    data.WriteObject("map", &map);
    CParamsMappingTable table;
    EXPECT_FALSE(table.DeSerialize(data));
}

TEST(MIDIRoutingTable, AddingFollowsTheChannelRulesAndRefusesBadConnections)
{
    CMIDIRoutingTable table;
    // The last number is the channel, and 0 there means all channels.
    EXPECT_TRUE(table.AddConnection({0, 0, 1, 2, 0}));
    EXPECT_FALSE(table.AddConnection({0, 0, 1, 2, 0}));
    EXPECT_FALSE(table.AddConnection({0, -1, 1, 2, 0}));
    // A single channel replaces the all-channels connection.
    EXPECT_TRUE(table.AddConnection({0, 0, 1, 2, 7}));
    ASSERT_EQ(table.GetConnections().size(), 1u);
    EXPECT_EQ(table.GetConnections().front().channel, 7);
    // Single channels between the same two ends add up: 7 stays and 3 joins it.
    EXPECT_TRUE(table.AddConnection({0, 0, 1, 2, 3}));
    EXPECT_EQ(table.GetConnections().size(), 2u);
    // All channels replaces every single-channel one.
    EXPECT_TRUE(table.AddConnection({0, 0, 1, 2, 0}));
    ASSERT_EQ(table.GetConnections().size(), 1u);
    EXPECT_EQ(table.GetConnections().front().channel, 0);
}

TEST(MIDIRoutingTable, KeepsSortedRemovesByPatternAndRoundTrips)
{
    CMIDIRoutingTable table;
    // Added out of order on purpose: this first connection has the highest source type and must
    // end up last.
    table.AddConnection({1, 0, 0, 0, 0});
    table.AddConnection({0, 1, 1, 0, 0});
    table.AddConnection({0, 0, 1, 1, 0});
    table.AddConnection({0, 2, 1, 3, 5});
    std::vector<Connection> order(table.GetConnections().begin(), table.GetConnections().end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], Connection(0, 0, 1, 1, 0));
    EXPECT_EQ(order[1], Connection(0, 1, 1, 0, 0));
    EXPECT_EQ(order[3], Connection(1, 0, 0, 0, 0));
    CMemDataObject data;
    table.Serialize(data);
    CMIDIRoutingTable back;
    ASSERT_TRUE(back.DeSerialize(data));
    EXPECT_TRUE(back.IsEqual(table));
    std::unique_ptr<IDynamicPropertyValue> clone(back.Clone());
    // In a pattern, index -1 matches any index and channel 0 any channel, but no connection has
    // destination index 9.
    EXPECT_FALSE(back.RemoveConnections({0, -1, 1, 9, 0}));
    // Matches the stored {0, 2, 1, 3, 5}, with -1 covering the 2 and 0 covering the 5, which
    // leaves three of four.
    EXPECT_TRUE(back.RemoveConnections({0, -1, 1, 3, 0}));
    EXPECT_EQ(back.GetConnections().size(), 3u);
    EXPECT_FALSE(back.IsEqual(*clone));
}

TEST(MIDIRoutingTable, StoredListReadsBackSortedAndHostileCountsFail)
{
    auto connection = [](int32_t st, int32_t si) {
        // Captures by value, since the returned object is used after st and si are gone.
        return CNested([=](Pellit::Serialization::IWriteDataStream& s) {
            s.WriteInt32("sourceType", st);
            s.WriteInt32("sourceIndex", si);
            s.WriteInt32("destinationType", 1);
            s.WriteInt32("destinationIndex", 0);
            return s.WriteInt32("channel", 0);
        });
    };
    CNested list([&](Pellit::Serialization::IWriteDataStream& s) {
        s.WriteInt32("cCount", 2);
        // Stored in the wrong order, source type 1 before 0, so a front element of type 0 proves
        // that reading sorts.
        CNested c0 = connection(1, 0);
        CNested c1 = connection(0, 4);
        s.WriteObject("c0", &c0);
        return s.WriteObject("c1", &c1);
    });
    CMemDataObject data;
    data.WriteObject("connections", &list);
    CMIDIRoutingTable table;
    ASSERT_TRUE(table.DeSerialize(data));
    EXPECT_EQ(table.GetConnections().front().sourceType, 0);
    CNested hostile([](Pellit::Serialization::IWriteDataStream& s) { return s.WriteInt32("cCount", 2147483647); });
    CMemDataObject bad;
    bad.WriteObject("connections", &hostile);
    EXPECT_FALSE(table.DeSerialize(bad));
    // The failed read leaves the two connections of the earlier read in place.
    EXPECT_EQ(table.GetConnections().size(), 2u);
}

} // namespace
