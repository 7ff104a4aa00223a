/*
 * Tests curves backed by lookup tables, from the stored bytes of a table up to ring-shaped curves.
 * Small tables with hand-computable answers are filled, written to an in-memory data object,
 * altered key by key and read back, so each case shows what a read changes and what it reports.
 * The evaluation tests then compare single-point results with sweeps, with clones and with objects
 * rebuilt through the factory registry. The circular tests feed offsets, windows and counts
 * outside the table and check that every answer still lies within the sample range.
 */
#include "Common/Pellit/Math/LUTFunction.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Pellit::Math;
using MathTest::CMemDataObject;
using Pellit::Serialization::TLookupTableDeSerializer;
using Pellit::Serialization::TLookupTableSerializer;

namespace {

// SetValues also sets the count, so a filled table needs no separate SetCount. The vector dies
// when Fill returns, which works because the table keeps its own copy of the samples.
template <class Table>
void Fill(Table& table, std::vector<typename Table::ValueType> values, typename Table::ValueType min,
          typename Table::ValueType max)
{
    table.SetMin(min);
    table.SetMax(max);
    table.SetValues(values.data(), static_cast<int32_t>(values.size()));
}

// Samples s_k = 10 k over 0 .. 8 (count 9).
TCircularLUTFunction<CFloatLinearTable> Ring(int32_t offset, int32_t currentIndex, int32_t limit)
{
    TCircularLUTFunction<CFloatLinearTable> ring;
    std::vector<float> samples;
    for (int k = 0; k < 9; ++k)
        samples.push_back(10.0f * k);
    // The ring holds a count of its own beside the table's. Both are 9 here, so sample k sits at x
    // = k and an index can be read directly as an x value.
    ring.SetCount(9);
    Fill(ring.GetTable(), samples, 0.0f, 8.0f);
    ring.SetWindow(offset, currentIndex, limit);
    return ring;
}

// Gives the table's keys at the top level of a fresh data object, where tests can remove or
// overwrite one before reading it back.
template <class Table>
CMemDataObject TableContent(const Table& table)
{
    CMemDataObject data;
    TLookupTableSerializer<Table>(table).Serialize(data);
    return data;
}

} // namespace

TEST(LookupTableSerializerTest, ValuesAreStoredWithoutGuardsLittleEndian)
{
    CDoubleSplineTable table;
    Fill(table, {1.0, 2.0, 4.0}, 0.0, 2.0);
    CMemDataObject data = TableContent(table);
    void* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(data.ReadData("values", &bytes, &size));
    ASSERT_EQ(size, 3 * sizeof(double));
    // Each double takes 8 bytes, so sample 1 (2.0) fills bytes 8 to 15. Size 24 also shows that
    // only the 3 samples are stored, although a spline table keeps 3 more guard entries in memory.
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    // 2.0 is 0x4000000000000000: the high byte comes last.
    EXPECT_EQ(b[8 + 7], 0x40);
    EXPECT_EQ(b[8 + 0], 0x00);
    Pellit::Serialization::ReleaseData(bytes);
    int32_t count = 0;
    EXPECT_TRUE(data.ReadInt32("valuesCount", &count));
    EXPECT_EQ(count, 3);
    float minAsFloat = 0;
    EXPECT_FALSE(data.ReadFloat("min", &minAsFloat)); // a double table writes doubles
}

TEST(LookupTableSerializerTest, RoundTripRebuildsGuards)
{
    CFloatSplineTable table;
    Fill(table, {0.0f, 1.0f, 4.0f, 9.0f}, 0.0f, 3.0f);
    CMemDataObject data = TableContent(table);
    CFloatSplineTable read;
    EXPECT_TRUE(TLookupTableDeSerializer<CFloatSplineTable>(read).DeSerialize(data));
    EXPECT_EQ(read.GetCount(), 4);
    // Spline storage is one guard, the samples, then two guards. With 4 samples the data sits at 1
    // to 4, entry 0 repeats the first sample and entries 5 and 6 repeat the last. None of these
    // guards is in the stored data, so the read has to set them again.
    EXPECT_EQ(read.GetStorage()[0], 0.0f);
    EXPECT_EQ(read.GetStorage()[5], 9.0f);
    EXPECT_EQ(read.GetStorage()[6], 9.0f);
    for (float x : {0.0f, 0.5f, 1.5f, 2.75f, 3.0f})
        EXPECT_EQ(read.GetValue(x), table.GetValue(x)) << x;
}

TEST(LookupTableSerializerTest, MismatchedOrHostileCountsLeaveTheTableAsItWas)
{
    CDoubleLinearTable source;
    Fill(source, {1.0, 2.0, 3.0}, 0.0, 2.0);
    // The data really holds 3 samples. The list covers one too many, one too few, none, negative,
    // and both ends of int32_t, where multiplying the count by the sample size would overflow 32
    // bits.
    const int32_t badCounts[] = {4, 2, 0, -1, INT32_MIN, INT32_MAX};
    for (int32_t bad : badCounts) {
        SCOPED_TRACE(bad);
        CMemDataObject data = TableContent(source);
        data.WriteInt32("valuesCount", bad);
        // The target differs from the source in count, bounds and samples, so even a partial
        // update by the failed read would show up in the three checks below.
        CDoubleLinearTable target;
        Fill(target, {5.0, 6.0}, 10.0, 11.0);
        EXPECT_FALSE(TLookupTableDeSerializer<CDoubleLinearTable>(target).DeSerialize(data));
        EXPECT_EQ(target.GetCount(), 2);
        EXPECT_EQ(target.GetMin(), 10.0);
        EXPECT_EQ(target.GetValue(11.0), 6.0);
    }
    // Without "valuesCount" plain data reads as 0 samples, which the stored values contradict.
    CMemDataObject data = TableContent(source);
    data.RemoveKey("valuesCount");
    CDoubleLinearTable target;
    Fill(target, {5.0, 6.0}, 10.0, 11.0);
    EXPECT_FALSE(TLookupTableDeSerializer<CDoubleLinearTable>(target).DeSerialize(data));
    EXPECT_EQ(target.GetCount(), 2);
}

TEST(LookupTableSerializerTest, MissingKeys)
{
    CDoubleLinearTable source;
    Fill(source, {1.0, 2.0, 3.0}, 0.0, 2.0);
    CMemDataObject data = TableContent(source);
    data.RemoveKey("min");
    CDoubleLinearTable plain;
    Fill(plain, {7.0}, -5.0, 5.0);
    // A false result does not mean the table is untouched. The missing min falls back to 0 instead
    // of keeping -5, and the 3 stored samples are still taken over; only a count that contradicts
    // the samples rejects the whole read.
    EXPECT_FALSE(TLookupTableDeSerializer<CDoubleLinearTable>(plain).DeSerialize(data));
    EXPECT_EQ(plain.GetMin(), 0.0);
    EXPECT_EQ(plain.GetCount(), 3);

    // Incremental data keeps what is missing: the bounds, and the samples when the count stays.
    CMemDataObject boundsOnly;
    boundsOnly.WriteDouble("max", 4.0);
    CDoubleLinearTable incremental;
    Fill(incremental, {1.0, 2.0, 3.0}, 0.0, 2.0);
    MathTest::CIncrementalView view(boundsOnly);
    EXPECT_TRUE(TLookupTableDeSerializer<CDoubleLinearTable>(incremental).DeSerialize(view));
    EXPECT_EQ(incremental.GetMin(), 0.0);
    // The old samples 1, 2, 3 now spread over 0 to 4, so the spacing doubles from 1 to 2. Sample 1
    // moves to x = 2 and the last one to x = 4, which shows that the scale follows the new max.
    EXPECT_EQ(incremental.GetValue(4.0), 3.0);
    EXPECT_EQ(incremental.GetValue(2.0), 2.0);
}

TEST(LUTFunctionTest, FloatTablesReadTheNearestFloat)
{
    TLUTFunction<CFloatLinearTable> f;
    Fill(f.GetTable(), {0.0f, 1.0f}, 0.0f, 1.0f);
    const double x = 0.1;
    // The table is the identity on 0 to 1, so the result shows the x that was really used. A float
    // table narrows 0.1 to float first and the error stays visible after widening back to double;
    // the double table returns x unchanged.
    EXPECT_EQ(f.Evaluate(x), static_cast<double>(0.1f));
    EXPECT_NE(f.Evaluate(x), x);
    TLUTFunction<CDoubleLinearTable> d;
    Fill(d.GetTable(), {0.0, 1.0}, 0.0, 1.0);
    EXPECT_EQ(d.Evaluate(x), x);
}

// A sweep keeps a spline segment between its points: one that rises, falls, jumps back, stays, leaves
// the domain or reads NaN must still give every point's own value, bit for bit.
template <class Table>
void ExpectSweepMatchesEvaluate(int32_t count)
{
    using T = typename Table::ValueType;
    // The domain is -1 to 2, while the points below run from -5 to 5, so both clamped ends are
    // part of the sweep.
    TLUTFunction<Table> f(
        count, [](T x) { return static_cast<T>(std::sin(3.0 * x) * x); }, T(-1), T(2));
    std::vector<double> x;
    for (int k = 0; k <= 200; ++k)
        x.push_back(-1.5 + 4.0 * k / 200.0);
    for (int k = 0; k <= 50; ++k)
        x.push_back(2.25 - 4.0 * k / 50.0);
    // With 7 samples a segment is 0.5 wide: 0.3 and 0.31 are positions 2.6 and 2.62 in the same
    // segment, then -0.7 is position 0.6 and jumps back two segments. The rest sits just inside
    // the end, on both ends and far outside.
    for (const double e : {0.3, 0.3, 0.31, -0.7, 1.999999, 2.0, -1.0, 5.0, -5.0})
        x.push_back(e);
    x.push_back(std::numeric_limits<double>::quiet_NaN());
    x.push_back(std::numeric_limits<double>::infinity());
    // An ordinary point after NaN and infinity shows that neither leaves a spoiled segment behind
    // for the points that follow.
    x.push_back(0.31);
    std::vector<double> y(x.size());
    static_cast<const IFunction&>(f).EvaluateSweep(x.data(), y.data(), x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        const double e = f.Evaluate(x[k]);
        // Comparing bytes is stricter than ==, which would treat 0.0 and -0.0 as equal and would
        // reject a NaN even when both results are the same.
        EXPECT_EQ(std::memcmp(&e, &y[k], sizeof e), 0) << "count " << count << " x " << x[k];
    }
}

TEST(LUTFunctionTest, SweepsGiveEachPointsOwnValue)
{
    // Covers an empty table, a single sample without any segment, one segment, wide segments that
    // hold many sweep points, and 300 samples, where neighbouring points of the sweep mostly fall
    // into different segments.
    for (const int32_t count : {0, 1, 2, 7, 300}) {
        ExpectSweepMatchesEvaluate<CDoubleSplineTable>(count);
        ExpectSweepMatchesEvaluate<CFloatSplineTable>(count);
        ExpectSweepMatchesEvaluate<CDoubleLinearTable>(count);
        ExpectSweepMatchesEvaluate<CFloatNearestTable>(count);
    }
}

TEST(LUTFunctionTest, FactoryMadeObjectsAreEmptyAndGiveZero)
{
    const char* ids[] = {
        Pellit::Runtime::ClassIds::LUTFunction_Float_ConstrainedSpline,
        Pellit::Runtime::ClassIds::LUTFunction_Double_Nearest,
        Pellit::Runtime::ClassIds::CircularLUTFunction_Float_Nearest,
        Pellit::Runtime::ClassIds::CircularLUTFunction_Double_ConstrainedSpline,
        Pellit::Runtime::ClassIds::DeprecatedCircularLUTFunction_Float_ConstrainedSpline,
    };
    for (const char* id : ids) {
        std::unique_ptr<IFunction> f(Pellit::Runtime::CreateRuntimeObjectAs<IFunction>(id));
        ASSERT_NE(f, nullptr) << id;
        EXPECT_STREQ(f->GetClassID(), id);
        // With no samples there is nothing to clamp to, so every x gives 0, NaN included.
        for (double x : {-1.0, 0.0, 0.5, 1e9, std::nan("")})
            EXPECT_EQ(f->Evaluate(x), 0.0) << id;
        // The class id alone is not enough: asking for the same class under the binary function
        // interface gives null.
        EXPECT_EQ(Pellit::Runtime::CreateRuntimeObject(id, IBinaryFunction::InterfaceId), nullptr);
    }
}

TEST(LUTFunctionTest, RoundTripThroughTheRegistry)
{
    TLUTFunction<CDoubleSplineTable> f;
    Fill(f.GetTable(), {0.0, 1.0, 4.0, 9.0}, 0.0, 3.0);
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(f);
    ASSERT_NE(read, nullptr);
    // The slopes at samples 1 and 4 are 1.5 and 3.75, so the midpoint is (1 + 4) / 2 + (1.5 -
    // 3.75) / 8 = 2.21875. Linear interpolation would give 2.5, so the value also proves that the
    // spline class was restored.
    EXPECT_EQ(read->Evaluate(1.5), 2.21875);
    std::unique_ptr<IFunction> clone(f.Clone());
    EXPECT_EQ(clone->Evaluate(1.5), 2.21875);
}

TEST(CircularLUTFunctionTest, ShiftWrapsOnce)
{
    const auto ring = Ring(3, 0, 0);
    // The offset is added to the position: 0 + 3 reads sample 3, and 4.5 + 3 = 7.5 lies halfway
    // between 70 and 80. Position 8 wraps to 0, because the ring length is count - 1 = 8.
    EXPECT_EQ(ring.Evaluate(0.0), 30.0);
    EXPECT_EQ(ring.Evaluate(4.5), 75.0);
    EXPECT_EQ(ring.Evaluate(5.0), 0.0);
    // 8 + 8 = 16 has 8 taken off once, which leaves 8. A full modulo would go on to 0 and return 0
    // instead of 80.
    EXPECT_EQ(Ring(8, 0, 0).Evaluate(8.0), 80.0);
}

TEST(CircularLUTFunctionTest, WindowHoldsOutsideTheValidStretch)
{
    // With currentIndex 2 and limit 6 the valid stretch is 2 to 6. Positions 1 and 7 lie outside
    // it and both return the sample at currentIndex, 20.
    const auto inner = Ring(0, 2, 6);
    EXPECT_EQ(inner.Evaluate(3.5), 35.0);
    EXPECT_EQ(inner.Evaluate(1.0), 20.0);
    EXPECT_EQ(inner.Evaluate(7.0), 20.0);
    // When currentIndex is above limit the stretch runs through the wrap: 6 to 8 and 0 to 2.
    // Position 3 falls in the gap and holds sample 6, while 1 and 7 are valid and read normally.
    const auto wrapped = Ring(0, 6, 2);
    EXPECT_EQ(wrapped.Evaluate(3.0), 60.0);
    EXPECT_EQ(wrapped.Evaluate(1.0), 10.0);
    EXPECT_EQ(wrapped.Evaluate(7.0), 70.0);
}

TEST(CircularLUTFunctionTest, BrokenWindowsStayInsideTheTable)
{
    // Every answer is a sample of the table or lies between two of them (0 to 80).
    const auto inside = [](double y) { return y >= 0.0 && y <= 80.0; };
    const int32_t wild[] = {-100, -1, 9, 1000, INT32_MAX, INT32_MIN};
    // Each value takes the place of offset, currentIndex and limit in turn. The extremes of
    // int32_t matter because index sums near them can overflow.
    for (int32_t v : wild) {
        for (double x : {0.0, 4.0, 8.0}) {
            EXPECT_PRED1(inside, Ring(v, 0, 0).Evaluate(x)) << v << " " << x;
            EXPECT_PRED1(inside, Ring(0, v, 3).Evaluate(x)) << v << " " << x;
            EXPECT_PRED1(inside, Ring(0, 3, v).Evaluate(x)) << v << " " << x;
        }
    }
    for (int32_t storedCount : {INT32_MIN, -1, 0, 1, 100, INT32_MAX}) {
        CMemDataObject content = MathTest::ContentOf(Ring(3, 2, 6));
        content.WriteInt32("count", storedCount);
        auto ring = Ring(0, 0, 0);
        // A stored count that disagrees with the 9 samples does not fail the read, so evaluation
        // itself has to keep the position within the table.
        EXPECT_TRUE(ring.DeSerialize(content));
        for (double x : {0.0, 4.0, 8.0})
            EXPECT_PRED1(inside, ring.Evaluate(x)) << storedCount << " " << x;
    }
    auto shrunk = Ring(0, 2, 6);
    shrunk.GetTable().SetCount(2); // ring count no longer matches the table
    EXPECT_PRED1(inside, shrunk.Evaluate(8.0));
}

TEST(CircularLUTFunctionTest, StoredFormAndPartialReads)
{
    const auto ring = Ring(3, 2, 6);
    CMemDataObject content = MathTest::ContentOf(ring);
    // The curve is nested two levels deep, with the table inside "function", while the ring's own
    // four numbers sit beside it at the outer level.
    const auto* function = content.GetBuffer("function")->GetNestedDataObject();
    ASSERT_NE(function, nullptr);
    EXPECT_TRUE(function->HasKey("table"));
    for (const char* key : {"offset", "currentIndex", "count", "limit"})
        EXPECT_TRUE(content.HasKey(key)) << key;

    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(ring);
    ASSERT_NE(read, nullptr);
    for (double x : {0.0, 1.0, 3.5, 5.0, 7.0, 8.0})
        EXPECT_EQ(read->Evaluate(x), ring.Evaluate(x)) << x;

    content.RemoveKey("limit");
    auto plain = Ring(0, 0, 5);
    // A plain read reports the missing key but keeps the old limit 5 and still takes the stored
    // offset 3. The incremental read below leaves the same limit and counts as success.
    EXPECT_FALSE(plain.DeSerialize(content));
    EXPECT_EQ(plain.GetLimit(), 5);
    EXPECT_EQ(plain.GetOffset(), 3);
    auto incremental = Ring(0, 0, 5);
    MathTest::CIncrementalView view(content);
    EXPECT_TRUE(incremental.DeSerialize(view));
    EXPECT_EQ(incremental.GetLimit(), 5);
}

TEST(DeprecatedCircularLUTFunctionTest, OldDataStillLoadsAndShiftsInX)
{
    TDeprecatedCircularLUTFunction<CFloatSplineTable> f;
    std::vector<float> samples;
    for (int k = 0; k <= 10; ++k)
        samples.push_back(static_cast<float>(k));
    Fill(f.GetTable(), samples, 0.0f, 10.0f);
    f.SetOffsetValue(4.0f);
    // The offset is given in x units, not in samples: 3 + 4 = 7, while 8 + 4 = 12 passes the end
    // of the 0 to 10 domain and comes back as 2.
    EXPECT_EQ(f.Evaluate(3.0), 7.0);
    EXPECT_EQ(f.Evaluate(8.0), 2.0);
    EXPECT_NEAR(f.Evaluate(9.5), 3.5, 1e-6);

    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(f);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(8.0), 2.0);

    CMemDataObject content = MathTest::ContentOf(f);
    content.RemoveKey("offsetValue");
    TDeprecatedCircularLUTFunction<CFloatSplineTable> partial;
    MathTest::CIncrementalView view(content);
    EXPECT_FALSE(partial.DeSerialize(view)); // no fallback for incremental streams
}
