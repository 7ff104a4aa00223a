/*
 * Vectors are written as a count entry, named by a prefix plus "Count", followed by one entry per
 * element named by the prefix plus its index. TDynamicVectorDeSerializer reads the count and sizes
 * the vector to it, whereas TVectorDeSerializer fills the elements already there. The tests cover
 * exact layouts, missing or impossible counts, incremental streams, and lists whose elements are
 * typed records. Both memory and XML streams are used.
 */
#include "SerializationTestTypes.h"

#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SerializationTest;

namespace {

using IntVector =
    Pellit::Core::TDynamicVector<int32_t, Pellit::Core::CStepGrowthStrategy, Pellit::Core::TMemoryCopier<int32_t>>;
using DoubleVector = Pellit::Core::TDynamicVector<double>;

// Sizes the vector first and then fills it by index, since the elements must exist before data is
// written. An empty list gives a count of 0 and the loop does not run.
IntVector MakeInts(std::initializer_list<int32_t> values)
{
    IntVector v;
    v.SetCount(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        v.data[i++] = value;
    return v;
}

TEST(VectorSerializer, WritesPrefixCountAndNumberedItemsOnly)
{
    const IntVector v = MakeInts({10, 20, 30});
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<IntVector>(&v, "item").Serialize(stream));
    // Four entries are "itemCount" and "item0" to "item2"; anything more, such as a stored
    // capacity, would raise the number.
    EXPECT_EQ(4, stream.GetCount());
    int32_t value = 0;
    ASSERT_TRUE(stream.ReadInt32("itemCount", &value));
    EXPECT_EQ(3, value);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stream.ReadInt32(("item" + std::to_string(i)).c_str(), &value));
        EXPECT_EQ(10 * (i + 1), value);
    }
}

TEST(VectorSerializer, DynamicReaderResizesToTheStoredCount)
{
    DoubleVector source;
    source.SetCount(2);
    source.data[0] = 0.1;
    source.data[1] = -7.25;
    // XML sends the doubles through text, so the exact comparisons below also depend on enough
    // digits being written.
    CXmlDataObject xml("Root");
    ASSERT_TRUE(TVectorSerializer<DoubleVector>(&source, "v").Serialize(xml));

    DoubleVector read;
    // Starting with five elements makes the reader shrink the vector to the stored two.
    read.SetCount(5);
    ASSERT_TRUE(TDynamicVectorDeSerializer<DoubleVector>(&read, "v").DeSerialize(xml));
    ASSERT_EQ(2, read.count);
    EXPECT_EQ(0.1, read.data[0]);
    EXPECT_EQ(-7.25, read.data[1]);
}

TEST(VectorSerializer, MissingCountFailsOnPlainStreamsAndKeepsTheCountOnIncrementalOnes)
{
    IntVector v = MakeInts({1, 2});
    CMemDataObject plain;
    EXPECT_FALSE(TDynamicVectorDeSerializer<IntVector>(&v, "item").DeSerialize(plain));
    EXPECT_EQ(2, v.count);

    CIncrementalMem incremental;
    // Just the second element is present, so the first must keep its 1 while the second changes
    // from 2 to 5. The read still returns false, which means a false result does not imply an
    // untouched vector.
    incremental.WriteInt32("item1", 5);
    EXPECT_FALSE(TDynamicVectorDeSerializer<IntVector>(&v, "item").DeSerialize(incremental)) << "no count read";
    ASSERT_EQ(2, v.count);
    EXPECT_EQ(1, v.data[0]);
    EXPECT_EQ(5, v.data[1]);
}

TEST(VectorSerializer, FixedCountReaderToleratesMissingItemsOnlyWhenIncremental)
{
    IntVector v = MakeInts({1, 2});
    CMemDataObject plain;
    // "x0" is there and "x1" is not. The first element is stored before the second fails, and it
    // is not rolled back.
    plain.WriteInt32("x0", 8);
    EXPECT_FALSE(TVectorDeSerializer<IntVector>(&v, "x").DeSerialize(plain));
    EXPECT_EQ(8, v.data[0]);
    CIncrementalMem incremental;
    EXPECT_TRUE(TVectorDeSerializer<IntVector>(&v, "x").DeSerialize(incremental));
}

// Stored counts come from files and the clipboard: they are checked before anything is sized.
TEST(VectorSerializer, ImpossibleCountsFailWithoutResizing)
{
    // The stream holds three entries, so 4 is just past what it could contain, while -1 and the
    // largest int32 cover both ends of the range.
    for (int32_t count : {-1, 4, 2147483647}) {
        IntVector v = MakeInts({1, 2});
        CMemDataObject stream;
        stream.WriteInt32("itemCount", count);
        stream.WriteInt32("item0", 3);
        stream.WriteInt32("item1", 4);
        EXPECT_FALSE(TDynamicVectorDeSerializer<IntVector>(&v, "item").DeSerialize(stream)) << count;
        EXPECT_EQ(2, v.count) << count;
        // Capacity is checked as well as count, because growing the buffer and then restoring the
        // count would otherwise go unnoticed.
        EXPECT_EQ(2, v.capacity) << count;
    }
}

TEST(VectorSerializer, TypedRecordsRoundTripAsAList)
{
    CCircle circle;
    circle.radius = 1.5;
    CSquare square;
    square.side = 3;
    Pellit::Core::TDynamicVector<CTypeSerializer> writers;
    writers.SetCount(3);
    writers.data[0].SetObject(&circle);
    // A null in the middle must keep its place, so that the square still comes back at index 2.
    writers.data[1].SetObject(nullptr);
    writers.data[2].SetObject(&square);
    CXmlDataObject xml("Root");
    ASSERT_TRUE(TVectorSerializer<decltype(writers)>(&writers, "item").Serialize(xml));

    // The reader elements come into being when the vector is sized to the stored count. Each keeps
    // its result in its own slot, which Get() then returns.
    Pellit::Core::TDynamicVector<TRuntimeDeSerializer<IShape>> readers;
    ASSERT_TRUE(TDynamicVectorDeSerializer<decltype(readers)>(&readers, "item").DeSerialize(xml));
    ASSERT_EQ(3, readers.count);
    // Both created shapes are owned before the assertions below can return early. The middle slot
    // is null and needs no owner.
    std::unique_ptr<IShape> first(readers.data[0].Get()), third(readers.data[2].Get());
    ASSERT_NE(nullptr, dynamic_cast<CCircle*>(first.get()));
    EXPECT_EQ(1.5, dynamic_cast<CCircle*>(first.get())->radius);
    EXPECT_EQ(nullptr, readers.data[1].Get());
    ASSERT_NE(nullptr, dynamic_cast<CSquare*>(third.get()));
    EXPECT_EQ(3, dynamic_cast<CSquare*>(third.get())->side);
}

} // namespace
