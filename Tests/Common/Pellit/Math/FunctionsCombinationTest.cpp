/*
 * Checks objects that build a function or constant out of others: combinations join two operands,
 * compositions feed one result into the next function, and proxies forward to a replaceable
 * target. The recurring theme is ownership. A final constructor argument of 1 hands the members
 * over to the object and 0 only lends them, while defaults come from shared library instances that
 * must outlive their users. Reading data can replace members, keep them or swap borrowed ones for
 * private copies, so many tests compare pointers as well as values. The fixture checks the shared
 * instances and the count of live tracked functions after each test.
 */
#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionProxy.h"
#include "Common/Pellit/Math/FunctionsCombination.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;
namespace RT = Pellit::Runtime;
using MathTest::CMemDataObject;
using MathTest::CTrackedFunction;

namespace {

// A record of a function class that no factory knows.
CMemDataObject UnknownRecord()
{
    CMemDataObject record;
    // The record is marked as not null, so the reader has to go on to the type and fail there
    // rather than accept it as an empty member.
    record.WriteBool("isNull", false);
    record.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    return record;
}

// Every shared instance the factory defaults use must survive whatever is done to these objects.
void ExpectSharedInstancesIntact()
{
    EXPECT_EQ(FL::IdentityFunction()->Evaluate(2.0), 2.0);
    EXPECT_EQ(FL::AverageFunction()->Evaluate(2.0, 4.0), 3.0);
    EXPECT_EQ(SharedZeroConstant()->GetValue(), 0.0);
}

// TearDown runs after the locals of the test body are destroyed. A shared instance deleted by
// mistake, or a tracked operand that leaked, therefore shows up here even in a test that has no
// check of its own for it.
class CombinationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ExpectSharedInstancesIntact();
        EXPECT_EQ(CTrackedFunction::alive, 0);
    }
};

} // namespace

TEST_F(CombinationTest, Values)
{
    CFunctionsCombination squarePlusX(FL::SquareFunction(), FL::IdentityFunction(), FL::SumFunction(), 0);
    // Square (3) + Identity (3) = 9 + 3.
    EXPECT_EQ(squarePlusX.Evaluate(3.0), 12.0);
    // The flag 1 makes the combination delete all three members, so the shared power function has
    // to be passed as a clone.
    CConstantsCombination power(new CConstant(2.0), new CConstant(3.0), FL::PowerFunction()->Clone(), 1);
    EXPECT_EQ(power.GetValue(), 8.0);
    CBinaryFunctionsCombination diff(FL::XFunction(), FL::YFunction(), FL::DifferenceFunction(), 0);
    EXPECT_EQ(diff.Evaluate(5.0, 2.0), 3.0);
}

TEST_F(CombinationTest, FactoryDefaults)
{
    std::unique_ptr<IFunction> functions(RT::CreateRuntimeObjectAs<IFunction>(CFunctionsCombination::ClassId));
    // With the defaults this is Average (Identity (3), Identity (3)) = 3.
    EXPECT_EQ(functions->Evaluate(3.0), 3.0);
    std::unique_ptr<IBinaryFunction> binary(
        RT::CreateRuntimeObjectAs<IBinaryFunction>(CBinaryFunctionsCombination::ClassId));
    // The default operands are averages as well: Average (1, 3) is 2 on both sides, and the
    // average of 2 and 2 is 2.
    EXPECT_EQ(binary->Evaluate(1.0, 3.0), 2.0);
    std::unique_ptr<IConstant> constants(RT::CreateRuntimeObjectAs<IConstant>(CConstantsCombination::ClassId));
    EXPECT_EQ(constants->GetValue(), 0.0);
    std::unique_ptr<IBinaryFunction> composition(
        RT::CreateRuntimeObjectAs<IBinaryFunction>(CBinaryFunctionComposition::ClassId));
    // Identity (Average (1, 3)) = 2.
    EXPECT_EQ(composition->Evaluate(1.0, 3.0), 2.0);
    std::unique_ptr<IConstant> constComposition(RT::CreateRuntimeObjectAs<IConstant>(CConstantComposition::ClassId));
    EXPECT_EQ(constComposition->GetValue(), 0.0);
    std::unique_ptr<IFunction> chain(RT::CreateRuntimeObjectAs<IFunction>(CFunctionsComposition::ClassId));
    EXPECT_EQ(chain->Evaluate(3.0), 3.0);
}

TEST_F(CombinationTest, NullConstructorMembersTakeTheDefault)
{
    CFunctionsCombination borrowed(nullptr, FL::SquareFunction(), nullptr, 0);
    EXPECT_EQ(borrowed.Evaluate(2.0), 3.0); // Average (x, x * x)
    // The flag 1 must cover only the operand passed in. The two nulls are filled with defaults,
    // and deleting the shared instances behind them would be caught in TearDown. The result is
    // Average (2, 4) = 3.
    CFunctionsCombination owned(nullptr, new CTrackedFunction(4.0), nullptr, 1);
    EXPECT_EQ(owned.Evaluate(2.0), 3.0);
}

TEST_F(CombinationTest, RoundTripKeepsClassesAndValues)
{
    CFunctionsCombination source(FL::SquareFunction(), FL::NegateFunction(), FL::ProductFunction(), 0);
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(source);
    ASSERT_NE(read, nullptr);
    // Square (3) * Negate (3) = 9 * -3.
    EXPECT_EQ(read->Evaluate(3.0), -27.0);
    auto* combination = dynamic_cast<CFunctionsCombination*>(read.get());
    ASSERT_NE(combination, nullptr);
    // The source only borrowed its members, but the read object holds newly created ones and so
    // has to own them.
    EXPECT_EQ(combination->GetOwned(), 1);
    EXPECT_NE(combination->GetFunc1(), FL::SquareFunction());
}

TEST_F(CombinationTest, MissingJoinOnPlainDataBecomesAverage)
{
    CFunctionsCombination source(FL::SquareFunction(), FL::IdentityFunction(), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(source);
    content.RemoveKey("combineFunction");

    // Products of ones would give 1, so a result of 10 can only come from operands and a join that
    // were both replaced.
    CFunctionsCombination plain(new CConstantFunction(1.0), new CConstantFunction(1.0), FL::ProductFunction()->Clone(),
                                1);
    // The read reports failure for the missing join, yet the two operands that were present are
    // still taken over.
    EXPECT_FALSE(plain.DeSerialize(content));
    EXPECT_EQ(plain.Evaluate(4.0), 10.0); // Average (16, 4)

    CFunctionsCombination incremental(FL::SquareFunction()->Clone(), FL::IdentityFunction()->Clone(),
                                      FL::ProductFunction()->Clone(), 1);
    MathTest::CIncrementalView view(content);
    EXPECT_TRUE(incremental.DeSerialize(view));
    // The incremental read keeps the old product as the join and takes the new operands: 16 * 4 =
    // 64.
    EXPECT_EQ(incremental.Evaluate(4.0), 64.0);
}

TEST_F(CombinationTest, UnknownOperandGivesTheReadingDefault)
{
    CFunctionsCombination source(FL::SquareFunction(), FL::SquareFunction(), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(source);
    MathTest::WriteNested(content, "func1", UnknownRecord());
    CFunctionsCombination read;
    // One unreadable operand makes the whole read fail, but the object stays usable: that operand
    // becomes the default and the others are still read.
    EXPECT_FALSE(read.DeSerialize(content));
    EXPECT_EQ(read.Evaluate(3.0), 12.0); // Identity (3) + Square (3)
}

TEST_F(CombinationTest, SameClassRecordIsReadInPlace)
{
    // The flag 0 means that source never deletes the new constant, so the test has to do it at the
    // end.
    CFunctionsCombination source(new CConstantFunction(5.0), FL::IdentityFunction(), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(source);
    auto* first = new CConstantFunction(1.0);
    CFunctionsCombination target(first, FL::IdentityFunction()->Clone(), FL::SumFunction()->Clone(), 1);
    EXPECT_TRUE(target.DeSerialize(content));
    // The same address proves that the owned operand was updated rather than replaced, so pointers
    // held by callers stay valid after a read of the same class.
    EXPECT_EQ(target.GetFunc1(), first);
    EXPECT_EQ(first->GetValue(), 5.0);
    delete source.GetFunc1(); // borrowed by source
}

TEST_F(CombinationTest, FactoryMadeCombinationNeverDestroysSharedMembers)
{
    // A null record for every member: the shared members stay, as private copies.
    CFunctionsCombination nulls(nullptr, nullptr, nullptr, 0);
    CMemDataObject content;
    CMemDataObject nullRecord;
    nullRecord.WriteBool("isNull", true);
    MathTest::WriteNested(content, "func1", nullRecord);
    MathTest::WriteNested(content, "func2", nullRecord);
    MathTest::WriteNested(content, "combineFunction", nullRecord);
    {
        std::unique_ptr<IFunction> made(RT::CreateRuntimeObjectAs<IFunction>(CFunctionsCombination::ClassId));
        auto* combination = dynamic_cast<CFunctionsCombination*>(made.get());
        // Null records count as valid input, so the read succeeds, unlike a read with a missing or
        // unknown member.
        EXPECT_TRUE(combination->DeSerialize(content));
        // The factory-made object began with shared members. By the time it owns its members they
        // must be copies, or its destructor would delete the shared instances.
        EXPECT_EQ(combination->GetOwned(), 1);
        EXPECT_NE(combination->GetFunc1(), FL::IdentityFunction());
        EXPECT_NE(combination->GetCombineFunction(), FL::AverageFunction());
        EXPECT_EQ(made->Evaluate(3.0), 3.0);
    }
    {
        std::unique_ptr<IConstant> made(RT::CreateRuntimeObjectAs<IConstant>(CConstantsCombination::ClassId));
        // The object is destroyed at the end of this scope, and TearDown then finds out whether
        // the shared zero constant survived.
        EXPECT_TRUE(dynamic_cast<CConstantsCombination*>(made.get())->DeSerialize(content));
    }
    {
        // An incremental read clones the shared members first.
        std::unique_ptr<IBinaryFunction> made(
            RT::CreateRuntimeObjectAs<IBinaryFunction>(CBinaryFunctionsCombination::ClassId));
        CMemDataObject empty;
        MathTest::CIncrementalView view(empty);
        auto* combination = dynamic_cast<CBinaryFunctionsCombination*>(made.get());
        // Even an incremental read with nothing in it moves the object from shared members to
        // private ones.
        EXPECT_TRUE(combination->DeSerialize(view));
        EXPECT_NE(combination->GetFunc1(), FL::AverageFunction());
    }
}

TEST_F(CombinationTest, ClonesAreIndependent)
{
    CFunctionsCombination source(new CConstantFunction(1.0), FL::IdentityFunction()->Clone(),
                                 FL::SumFunction()->Clone(), 1);
    std::unique_ptr<IFunction> clone(source.Clone());
    CFunctionsCombination other(new CConstantFunction(9.0), FL::IdentityFunction(), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(other);
    // Reading into the clone updates its constant from 1 to 9. If the clone shared that operand
    // with source, source would also evaluate to 10 below instead of 2.
    EXPECT_TRUE(dynamic_cast<CFunctionsCombination*>(clone.get())->DeSerialize(content));
    EXPECT_EQ(clone->Evaluate(1.0), 10.0);
    EXPECT_EQ(source.Evaluate(1.0), 2.0);
    // The combination was built with flag 0 and leaves its operands alone, so the constant is
    // freed by hand once nothing evaluates it any more.
    delete other.GetFunc1();
}

TEST_F(CombinationTest, Compositions)
{
    CFunctionsComposition chain(3, 1);
    chain.SetFunction(0, FL::SquareFunction()->Clone());
    chain.SetFunction(2, FL::NegateFunction()->Clone());
    // Slot 1 was never set and is passed over. The slots run from first to last: 3 is squared to 9
    // and then negated. The reverse order would give +9.
    EXPECT_EQ(chain.Evaluate(3.0), -9.0);
    // A chain without functions returns its argument unchanged.
    EXPECT_EQ(CFunctionsComposition().Evaluate(3.0), 3.0);
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(chain);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(3.0), -9.0);

    // The single flag covers both members. The square function is shared, so the constant has to
    // be lent as well and deleted separately.
    CConstantComposition constComposition(FL::SquareFunction(), new CConstant(3.0), 0);
    EXPECT_EQ(constComposition.GetValue(), 9.0);
    delete constComposition.GetConstFunction(); // borrowed

    CBinaryFunctionComposition binary(FL::NegateFunction()->Clone(), FL::SumFunction()->Clone(), 1);
    // The binary function runs first and the unary one is applied to its result: -(1 + 2) = -3.
    EXPECT_EQ(binary.Evaluate(1.0, 2.0), -3.0);
    std::unique_ptr<IBinaryFunction> binaryRead = MathTest::RoundTrip<IBinaryFunction>(binary);
    ASSERT_NE(binaryRead, nullptr);
    EXPECT_EQ(binaryRead->Evaluate(1.0, 2.0), -3.0);
}

TEST_F(CombinationTest, CompositionReadingDefaults)
{
    CBinaryFunctionComposition source(FL::NegateFunction(), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(source);
    // The content now has both kinds of damage at once: an operand that cannot be created and one
    // that is absent.
    MathTest::WriteNested(content, "function", UnknownRecord());
    content.RemoveKey("binaryFunction");

    CBinaryFunctionComposition plain(FL::SquareFunction()->Clone(), FL::ProductFunction()->Clone(), 1);
    EXPECT_FALSE(plain.DeSerialize(content));
    // After a failed plain read the members are the shared instances themselves, not copies,
    // although the object was built as an owner. It must no longer delete them.
    EXPECT_EQ(plain.GetFunction(), FL::IdentityFunction());
    EXPECT_EQ(plain.GetBinaryFunction(), FL::AverageFunction());

    CBinaryFunctionComposition incremental(FL::SquareFunction()->Clone(), FL::ProductFunction()->Clone(), 1);
    MathTest::CIncrementalView view(content);
    // The incremental read succeeds in spite of the unknown operand and keeps both old members:
    // Square (2 * 3) = 36.
    EXPECT_TRUE(incremental.DeSerialize(view));
    EXPECT_EQ(incremental.Evaluate(2.0, 3.0), 36.0);

    // The constant composition fails on a partial incremental read too.
    CConstantComposition constComposition;
    CMemDataObject empty;
    MathTest::CIncrementalView emptyView(empty);
    EXPECT_FALSE(constComposition.DeSerialize(emptyView));
    EXPECT_EQ(constComposition.GetValue(), 0.0);
}

TEST_F(CombinationTest, CompositionNullRecordsFallBackToDefaults)
{
    CMemDataObject content;
    CMemDataObject nullRecord;
    nullRecord.WriteBool("isNull", true);
    MathTest::WriteNested(content, "function", nullRecord);
    MathTest::WriteNested(content, "constFunction", nullRecord);
    CConstantComposition composition(FL::SquareFunction()->Clone(), new CConstant(3.0), 1);
    // Here a null record replaces the member by its default, so the result is Identity (0) = 0 and
    // not the old Square (3) = 9. A combination treats null records differently and keeps what it
    // has.
    EXPECT_TRUE(composition.DeSerialize(content));
    EXPECT_EQ(composition.GetValue(), 0.0);
}

TEST_F(CombinationTest, BorrowedOperandIsChangedOnlyAsAPrivateCopy)
{
    CConstantFunction shared(2.0);
    CBinaryFunctionComposition composition(&shared, FL::SumFunction(), 0);
    CMemDataObject valueOnly;
    valueOnly.WriteDouble("value", 5.0);
    // This record has neither a null mark nor a type, only content filed under the key of the
    // constant class. It can change an existing object of that class but does not describe a new
    // one.
    CMemDataObject record;
    MathTest::WriteNested(record, Pellit::Serialization::MakeTypedContentKey(CConstantFunction::ClassId).c_str(),
                          valueOnly);
    CMemDataObject diff;
    MathTest::WriteNested(diff, "function", record);
    MathTest::CIncrementalView view(diff);
    EXPECT_TRUE(composition.DeSerialize(view));
    // The borrowed constant lives outside the composition, so the new value has to land in a
    // clone. The original keeps 2 while the composition yields 5.
    EXPECT_EQ(shared.GetValue(), 2.0);
    EXPECT_EQ(composition.Evaluate(0.0, 0.0), 5.0);
    // Ownership has moved to the composition for this operand, because nobody else could free the
    // clone.
    EXPECT_TRUE(composition.OwnsFunction());
}

TEST_F(CombinationTest, OwnedCompositionOperandIsReadInPlace)
{
    CBinaryFunctionComposition source(new CConstantFunction(4.0), FL::SumFunction(), 0);
    CMemDataObject content = MathTest::ContentOf(source);
    auto* operand = new CConstantFunction(1.0);
    CBinaryFunctionComposition target(operand, FL::SumFunction()->Clone(), 1);
    EXPECT_TRUE(target.DeSerialize(content));
    EXPECT_EQ(target.GetFunction(), operand);
    EXPECT_EQ(operand->GetValue(), 4.0);
    // The target started with a clone of the sum, and reading must not swap it for the shared
    // instance.
    EXPECT_NE(target.GetBinaryFunction(), FL::SumFunction());
    delete source.GetFunction();
}

TEST_F(CombinationTest, Proxies)
{
    // A proxy without a target acts as the default function: identity here, and the average in the
    // binary case below.
    CFunctionProxy unbound;
    EXPECT_EQ(unbound.Evaluate(3.0), 3.0);
    CBinaryFunctionProxy unboundBinary;
    EXPECT_EQ(unboundBinary.Evaluate(1.0, 3.0), 2.0);

    // The combination owns the proxy, and this raw pointer is kept only to retarget it later. It
    // stays valid as long as the combination does.
    CFunctionProxy* proxy = new CFunctionProxy();
    CFunctionsCombination combination(proxy, FL::IdentityFunction()->Clone(), FL::SumFunction()->Clone(), 1);
    // The new target takes effect at once in the combination that holds the proxy: 9 + 3 = 12. The
    // flag 0 lends the shared square, so the next Reset must not delete it.
    proxy->Reset(FL::SquareFunction(), 0);
    EXPECT_EQ(proxy->Evaluate(3.0), 9.0);
    EXPECT_EQ(combination.Evaluate(3.0), 12.0);
    // Resetting to null returns to the default. The flag 1 must not make the proxy the owner of
    // that shared default.
    proxy->Reset(nullptr, 1);
    EXPECT_EQ(proxy->Evaluate(3.0), 3.0);

    std::unique_ptr<IFunction> clone(unbound.Clone());
    // Cloning an unbound proxy copies the default too, so destroying the clone on the next line
    // leaves the shared identity alone.
    EXPECT_NE(dynamic_cast<CFunctionProxy*>(clone.get())->GetFunction(), FL::IdentityFunction());
    clone.reset();

    CFunctionProxy bound(new CConstantFunction(6.0), 1);
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(bound);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(0.0), 6.0);
}

TEST_F(CombinationTest, ProxyReading)
{
    CMemDataObject unknown;
    MathTest::WriteNested(unknown, "value", UnknownRecord());
    CFunctionProxy plain(new CConstantFunction(6.0), 1);
    EXPECT_FALSE(plain.DeSerialize(unknown));
    // The old target is dropped and the shared default takes its place, so the proxy still
    // evaluates after a failed read.
    EXPECT_EQ(plain.GetFunction(), FL::IdentityFunction());

    CFunctionProxy incremental(new CConstantFunction(6.0), 1);
    CMemDataObject empty;
    MathTest::CIncrementalView view(empty);
    EXPECT_TRUE(incremental.DeSerialize(view));
    EXPECT_EQ(incremental.Evaluate(0.0), 6.0);

    CMemDataObject nullValue;
    CMemDataObject nullRecord;
    nullRecord.WriteBool("isNull", true);
    MathTest::WriteNested(nullValue, "value", nullRecord);
    CBinaryFunctionProxy binary(FL::ProductFunction()->Clone(), 1);
    EXPECT_TRUE(binary.DeSerialize(nullValue));
    // The null record put the average in place of the product: (1 + 3) / 2 = 2, where the product
    // would give 3.
    EXPECT_EQ(binary.Evaluate(1.0, 3.0), 2.0);
}
