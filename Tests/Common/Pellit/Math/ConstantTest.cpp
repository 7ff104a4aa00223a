/*
 * Checks that objects holding one stored number behave alike as a one-argument function, a
 * two-argument function and a plain constant. Objects come from the factory or from direct
 * construction, and are then evaluated, cloned, compared or read from in-memory data. The reading
 * checks run as a typed suite, so the same body is applied to the three classes. Plain data and an
 * incremental view of it are read separately, because they treat a missing value differently.
 */
#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Pellit::Math;
namespace RT = Pellit::Runtime;

TEST(ConstantFunctionTest, EvaluatesToItsValueForEveryArgument)
{
    std::unique_ptr<IFunction> made(RT::CreateRuntimeObjectAs<IFunction>(CConstantFunction::ClassId));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Evaluate(123.0), 0.0);
    std::unique_ptr<IBinaryFunction> surface(
        RT::CreateRuntimeObjectAs<IBinaryFunction>(CConstantBinaryFunction::ClassId));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Evaluate(1.0, 2.0), 0.0);

    CConstantFunction c(2.5);
    // A NaN or infinite argument must not leak into the result, as it would through arithmetic
    // such as 0 * x + value.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<double>::quiet_NaN()), 2.5);
    EXPECT_EQ(c.Evaluate(-std::numeric_limits<double>::infinity()), 2.5);
    CConstantBinaryFunction b(-1.0);
    EXPECT_EQ(b.Evaluate(std::numeric_limits<double>::quiet_NaN(), 3.0), -1.0);
}

TEST(ConstantFunctionTest, ClonesAreIndependentAndEqualityIgnoresNaNOrder)
{
    CConstantFunction c(1.0);
    std::unique_ptr<IFunction> clone(c.Clone());
    dynamic_cast<CConstantFunction*>(clone.get())->SetValue(9.0);
    EXPECT_EQ(c.Evaluate(0.0), 1.0);
    EXPECT_EQ(clone->Evaluate(0.0), 9.0);

    EXPECT_TRUE(CConstantFunction(1.0) == CConstantFunction(1.0));
    EXPECT_TRUE(CConstantFunction(1.0) != CConstantFunction(2.0));
    // A plain == on doubles would be false here. Equality that asks for neither value to be less
    // than the other gives true.
    EXPECT_TRUE(CConstantFunction(std::nan("")) == CConstantFunction(5.0));
}

// The three constant classes share one reading rule.
template <class C>
class ConstantReadingTest : public ::testing::Test
{};
using ConstantClasses = ::testing::Types<CConstantFunction, CConstantBinaryFunction, CConstant>;
TYPED_TEST_SUITE(ConstantReadingTest, ConstantClasses);

TYPED_TEST(ConstantReadingTest, MissingValueDependsOnTheStream)
{
    MathTest::CMemDataObject empty;
    TypeParam plain(4.0);
    // On plain data a missing value is a failure and also resets the object, so the earlier 4.0 is
    // lost.
    EXPECT_FALSE(plain.DeSerialize(empty));
    EXPECT_EQ(plain.GetValue(), 0.0);

    TypeParam incremental(4.0);
    MathTest::CIncrementalView view(empty);
    // On incremental data a missing value means unchanged, so the read succeeds and 4.0 stays.
    EXPECT_TRUE(incremental.DeSerialize(view));
    EXPECT_EQ(incremental.GetValue(), 4.0);

    TypeParam source(-7.25);
    MathTest::CMemDataObject data = MathTest::ContentOf(source);
    TypeParam read(0.0);
    EXPECT_TRUE(read.DeSerialize(data));
    EXPECT_EQ(read.GetValue(), -7.25);
}

TEST(ConstantTest, FactoryCloneAndRecord)
{
    std::unique_ptr<IConstant> made(RT::CreateRuntimeObjectAs<IConstant>(CConstant::ClassId));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue(), 0.0);
    dynamic_cast<CConstant*>(made.get())->SetValue(2.5);
    std::unique_ptr<IConstant> clone(made->Clone());
    EXPECT_EQ(clone->GetValue(), 2.5);

    std::unique_ptr<IConstant> read = MathTest::RoundTrip<IConstant>(*clone);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValue(), 2.5);
}

TEST(ConstantTest, RecordIntoAnExistingConstantKeepsTheObject)
{
    CConstantFunction source(3.0);
    MathTest::CMemDataObject data = MathTest::WriteRecord(&source);
    IFunction* target = new CConstantFunction(1.0);
    // Keeps the old address, so the check below can tell a read into the same object from a
    // replacement by a new one.
    IFunction* before = target;
    EXPECT_TRUE(MathTest::ReadRecord(data, target));
    EXPECT_EQ(target, before);
    EXPECT_EQ(target->Evaluate(0.0), 3.0);
    delete target;
}
