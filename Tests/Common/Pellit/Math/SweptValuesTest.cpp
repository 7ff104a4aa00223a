#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/SweptValues.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Pellit::Math;

namespace {

CSweptValues ThreeSamples()
{
    CSweptValues h;
    h.SetCapacity(4);
    h.SetDefaultValue(-1.0);
    h.AddPoint(1.0, 10.0);
    h.AddPoint(2.0, 20.0);
    h.AddPoint(3.0, 30.0);
    return h;
}

} // namespace

TEST(SweptValuesTest, CapacityRoundsToPowersOfTwo)
{
    const struct
    {
        uint32_t n;
        int32_t capacity;
    } cases[] = {
        {0, 1}, {1, 2}, {2, 2}, {3, 4}, {5, 8}, {7, 8}, {8, 8}, {100, 128}, {129, 256},
    };
    for (const auto& c : cases) {
        CSweptValues h;
        h.SetCapacity(c.n);
        EXPECT_EQ(h.GetCapacity(), c.capacity) << c.n;
        EXPECT_EQ(h.GetCurrentIndex(), -1);
    }
}

TEST(SweptValuesTest, ReadsBackBetweenSamples)
{
    const CSweptValues h = ThreeSamples();
    const struct
    {
        double t, expected;
    } cases[] = {
        {0.0, 30.0}, {1.0, 30.0}, {-0.5, 25.0}, {-1.0, 20.0}, {-2.0, 10.0}, {-2.5, -1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.Evaluate(c.t), c.expected) << c.t;
}

TEST(SweptValuesTest, TimesMustIncreaseStrictly)
{
    CSweptValues h = ThreeSamples();
    EXPECT_FALSE(h.AddPoint(3.0, 40.0));
    EXPECT_FALSE(h.AddPoint(std::numeric_limits<double>::quiet_NaN(), 40.0));
    EXPECT_EQ(h.GetPointsCount(), 3);
    EXPECT_EQ(h.Evaluate(0.0), 30.0);
}

TEST(SweptValuesTest, FullRingOverwritesTheOldest)
{
    CSweptValues h;
    h.SetCapacity(4);
    h.SetDefaultValue(-1.0);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(h.AddPoint(i, i * 10.0));
    EXPECT_EQ(h.GetPointsCount(), 4);
    EXPECT_EQ(h.GetPointsPerSecond(), 1.0);
    EXPECT_EQ(h.Evaluate(-0.25), 57.5);
    EXPECT_EQ(h.Evaluate(-3.0), 30.0);
    EXPECT_EQ(h.Evaluate(-3.5), -1.0);
}

TEST(SweptValuesTest, EmptyAndSingleSampleHistories)
{
    CSweptValues h;
    h.SetDefaultValue(4.0);
    EXPECT_EQ(h.Evaluate(0.0), 4.0);
    EXPECT_EQ(h.Evaluate(-1.0), 4.0);
    // Without capacity nothing can be stored.
    EXPECT_FALSE(h.AddPoint(1.0, 2.0));
    EXPECT_EQ(h.Evaluate(0.0), 4.0);

    h.SetCapacity(2);
    EXPECT_TRUE(h.AddPoint(1.0, 2.0));
    EXPECT_EQ(h.Evaluate(0.0), 2.0);
    EXPECT_EQ(h.Evaluate(-0.1), 4.0);
}

TEST(SweptValuesTest, WildRatesAndTimesStayInsideTheRing)
{
    CSweptValues h;
    h.SetCapacity(4);
    h.SetDefaultValue(7.0);
    h.AddPoint(0.0, 1.0);
    h.AddPoint(1e-300, 2.0); // a rate near infinity
    // Times before the oldest point read the default; a NaN time reads NaN.
    const struct
    {
        double t, expected;
    } cases[] = {{-1e300, 7.0}, {-1.0, 7.0}, {-1e-300, 1.0}, {-std::numeric_limits<double>::infinity(), 7.0}};
    for (const auto& c : cases)
        EXPECT_EQ(h.Evaluate(c.t), c.expected) << c.t;
    EXPECT_TRUE(std::isnan(h.Evaluate(std::numeric_limits<double>::quiet_NaN())));
}

TEST(SweptValuesTest, RoundTripGivesTheSameCurve)
{
    CSweptValues h = ThreeSamples();
    h.SetDuration(2.5);
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(h);
    ASSERT_NE(read, nullptr);
    auto* history = dynamic_cast<CSweptValues*>(read.get());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetDuration(), 2.5);
    for (double t : {0.0, -0.5, -1.0, -2.0, -2.5})
        EXPECT_EQ(read->Evaluate(t), h.Evaluate(t)) << t;
    std::unique_ptr<IFunction> clone(h.Clone());
    EXPECT_EQ(clone->Evaluate(-0.5), 25.0);
}

TEST(SweptValuesTest, NeverSizedHistoryReadsBackEmptyAndFails)
{
    CSweptValues h;
    MathTest::CMemDataObject data = MathTest::ContentOf(h);
    CSweptValues read = ThreeSamples();
    EXPECT_FALSE(read.DeSerialize(data));
    EXPECT_EQ(read.GetCapacity(), 0);
    EXPECT_EQ(read.GetPointsCount(), 0);
    // A dropped history has no current sample: adding one must not touch the empty storage.
    EXPECT_EQ(read.GetCurrentIndex(), -1);
    EXPECT_FALSE(read.AddPoint(10.0, 1.0));
    EXPECT_EQ(read.Evaluate(0.0), 0.0);
}

TEST(SweptValuesTest, InconsistentStoredIndicesAreDropped)
{
    const struct
    {
        const char* key;
        int32_t value;
    } corruptions[] = {
        {"mask", 7}, {"currentIndex", 4}, {"currentIndex", -5}, {"pointsCount", 5}, {"pointsCount", -1},
    };
    for (const auto& c : corruptions) {
        SCOPED_TRACE(c.key);
        MathTest::CMemDataObject data = MathTest::ContentOf(ThreeSamples());
        data.WriteInt32(c.key, c.value);
        CSweptValues read;
        EXPECT_FALSE(read.DeSerialize(data));
        EXPECT_EQ(read.GetCapacity(), 0);
        EXPECT_EQ(read.Evaluate(-0.5), 0.0);

        MathTest::CIncrementalView view(data);
        CSweptValues incremental;
        EXPECT_TRUE(incremental.DeSerialize(view));
        EXPECT_EQ(incremental.GetCapacity(), 0);
    }
}

TEST(SweptValuesTest, VersionCountsOnlyForValues)
{
    MathTest::CMemDataObject values = MathTest::ContentOf(ThreeSamples());
    values.RemoveKey("version");
    CSweptValues read;
    EXPECT_FALSE(read.DeSerialize(values));
    EXPECT_EQ(read.Evaluate(-0.5), 25.0);

    CSweptCurvesFunction curves;
    curves.SetCapacity(2);
    curves.AddPoint(1.0, CConstantFunction(1.0));
    MathTest::CMemDataObject curveData = MathTest::ContentOf(curves);
    curveData.RemoveKey("version");
    CSweptCurvesFunction readCurves;
    EXPECT_TRUE(readCurves.DeSerialize(curveData));
}

TEST(SweptCurvesFunctionTest, InterpolatesBetweenRecordedCurves)
{
    CSweptCurvesFunction h;
    h.SetCapacity(4);
    h.SetDefaultFunction(CConstantFunction(-1.0));
    EXPECT_EQ(h.Evaluate(0.0, 5.0), -1.0);
    EXPECT_TRUE(h.AddPoint(1.0, *FunctionsLibrary::IdentityFunction()));
    EXPECT_TRUE(h.AddPoint(2.0, *FunctionsLibrary::SquareFunction()));
    EXPECT_FALSE(h.AddPoint(2.0, *FunctionsLibrary::SquareFunction()));
    EXPECT_EQ(h.Evaluate(0.0, 3.0), 9.0);
    EXPECT_EQ(h.Evaluate(-0.5, 3.0), 6.0);
    EXPECT_EQ(h.Evaluate(-1.0, 3.0), 3.0);
    EXPECT_EQ(h.Evaluate(-2.0, 3.0), -1.0);

    std::unique_ptr<IBinaryFunction> clone(h.Clone());
    h.SetCapacity(4); // destroys the recorded curves; the clone keeps its own
    EXPECT_EQ(clone->Evaluate(-0.5, 3.0), 6.0);
    EXPECT_EQ(h.Evaluate(0.0, 3.0), -1.0);
}

TEST(SweptCurvesFunctionTest, RoundTripAndDefaults)
{
    CSweptCurvesFunction h;
    h.SetCapacity(2);
    h.SetDefaultFunction(CConstantFunction(7.0));
    h.AddPoint(1.0, *FunctionsLibrary::NegateFunction());
    std::unique_ptr<IBinaryFunction> read = MathTest::RoundTrip<IBinaryFunction>(h);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(0.0, 2.0), -2.0);
    EXPECT_EQ(read->Evaluate(-1.0, 2.0), 7.0);

    // Reading into an existing history reuses curves of the same class in place.
    CSweptCurvesFunction target;
    target.SetCapacity(2);
    target.AddPoint(5.0, *FunctionsLibrary::SquareFunction());
    MathTest::CMemDataObject data = MathTest::ContentOf(h);
    EXPECT_TRUE(target.DeSerialize(data));
    EXPECT_EQ(target.Evaluate(0.0, 2.0), -2.0);
    EXPECT_EQ(target.Evaluate(-1.0, 2.0), 7.0);

    // A missing default on plain data becomes the flat 0.0 and fails the read.
    data.RemoveKey("defaultValue");
    CSweptCurvesFunction withoutDefault;
    EXPECT_FALSE(withoutDefault.DeSerialize(data));
    EXPECT_EQ(withoutDefault.GetDefaultFunction().Evaluate(3.0), 0.0);
}

TEST(SweptCurvesFunctionTest, NullRecordsNeverLeaveANullCurveOrDefault)
{
    CSweptCurvesFunction h;
    h.SetCapacity(2);
    h.AddPoint(1.0, *FunctionsLibrary::NegateFunction());
    MathTest::CMemDataObject data = MathTest::ContentOf(h);
    // Turn the default and the newest slot into null records.
    const Pellit::Serialization::CTypeSerializer nullRecord(nullptr);
    data.WriteObject("defaultValue", &nullRecord);
    MathTest::CMemDataObject values;
    values.WriteInt32("valueCount", 2);
    values.WriteObject("value0", &nullRecord);
    values.WriteObject("value1", &nullRecord);
    MathTest::WriteNested(data, "values", values);

    CSweptCurvesFunction read;
    EXPECT_TRUE(read.DeSerialize(data));
    EXPECT_EQ(read.GetDefaultFunction().Evaluate(1.0), 0.0);
    EXPECT_EQ(read.Evaluate(0.0, 2.0), 0.0);
}
