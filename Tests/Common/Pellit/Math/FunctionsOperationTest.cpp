/*
 * Checks the operation template that folds a list of functions with a binary library function,
 * such as a sum or a difference of several operands. The tests cover the arithmetic of the fold,
 * including null entries, and then who frees the operands when the list is resized, copied,
 * assigned or read from data. An operation built with flag 1 deletes its operands and one built
 * with 0 leaves them alone, while copies and read operations own theirs. Tracked functions count
 * their live instances, which exposes leaks and wrong deletions.
 */
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;
using MathTest::CTrackedFunction;

namespace {

// Builds an operation over constants, so the argument later given to Evaluate has no influence.
// The operation is returned by value and must stay valid after the local one is gone, which holds
// because a copy owns clones of the operands.
template <class Op>
Op MakeOwning(std::vector<double> values)
{
    Op op(static_cast<int32_t>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i)
        op.SetFunction(static_cast<int32_t>(i), new CConstantFunction(values[i]));
    return op;
}

class FunctionsOperationTest : public ::testing::Test
{
protected:
    // Runs after the locals of a test are destroyed, so a count above zero means a leaked operand.
    void TearDown() override { EXPECT_EQ(CTrackedFunction::alive, 0); }
};

} // namespace

TEST_F(FunctionsOperationTest, FoldsFromTheLeft)
{
    // (10 - 3) - 2 = 5. A fold from the right would give 10 - (3 - 2) = 9.
    EXPECT_EQ(MakeOwning<TFunctionsOperation<&FL::Difference>>({10, 3, 2}).Evaluate(0.0), 5.0);
    // (12 / 3) / 2 = 2, while folding from the right would give 8.
    EXPECT_EQ(MakeOwning<TFunctionsOperation<&FL::Division>>({12, 3, 2}).Evaluate(0.0), 2.0);
    EXPECT_EQ(MakeOwning<TFunctionsOperation<&FL::Division>>({1, 0}).Evaluate(0.0),
              std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(MakeOwning<TFunctionsOperation<&FL::Division>>({0, 0}).Evaluate(0.0)));
    EXPECT_EQ(MakeOwning<TFunctionsOperation<&FL::Sum>>({1, 2, 3}).Evaluate(0.0), 6.0);
    EXPECT_EQ(MakeOwning<TFunctionsOperation<&FL::Product>>({2, 3, 4}).Evaluate(0.0), 24.0);
}

TEST_F(FunctionsOperationTest, EmptyOperationsAndNullEntries)
{
    EXPECT_EQ(TFunctionsOperation<&FL::Sum>().Evaluate(3.0), 0.0);
    // Two slots that were never filled act like an empty list: the result is 0, not the NaN of 0 /
    // 0.
    EXPECT_EQ(TFunctionsOperation<&FL::Division>(2, 0).Evaluate(3.0), 0.0);

    TFunctionsOperation<&FL::Product> leadingNull(3, 1);
    leadingNull.SetFunction(1, new CConstantFunction(2.0));
    leadingNull.SetFunction(2, new CConstantFunction(3.0));
    // A null first entry starts the fold at 0, and 0 * 2 * 3 stays 0.
    EXPECT_EQ(leadingNull.Evaluate(0.0), 0.0);

    TFunctionsOperation<&FL::Product> innerNull(3, 1);
    innerNull.SetFunction(0, new CConstantFunction(2.0));
    innerNull.SetFunction(2, new CConstantFunction(3.0));
    // A null entry after the first is skipped instead of counting as 0, so 2 * 3 = 6 remains.
    EXPECT_EQ(innerNull.Evaluate(0.0), 6.0);

    TFunctionsOperation<&FL::Difference> negated(3, 1);
    negated.SetFunction(1, new CConstantFunction(2.0));
    negated.SetFunction(2, new CConstantFunction(3.0));
    // The start value of 0 makes a leading null useful for negation: 0 - 2 - 3 = -5.
    EXPECT_EQ(negated.Evaluate(0.0), -5.0);
}

TEST_F(FunctionsOperationTest, NonOwningOperationLeavesSharedOperands)
{
    {
        TFunctionsOperation<&FL::Sum> sum(2, 0);
        sum.SetFunction(0, FL::IdentityFunction());
        sum.SetFunction(1, FL::SquareFunction());
        EXPECT_EQ(sum.Evaluate(3.0), 12.0);
    }
    // The operation is already destroyed here, so this fails if it deleted an operand it had only
    // borrowed.
    EXPECT_EQ(FL::SquareFunction()->Evaluate(3.0), 9.0);
}

TEST_F(FunctionsOperationTest, SetCountAndSetFunctionRespectOwnership)
{
    CTrackedFunction kept(1.0);
    {
        TFunctionsOperation<&FL::Sum> owning(3, 1);
        for (int32_t i = 0; i < 3; ++i)
            owning.SetFunction(i, new CTrackedFunction(1.0));
        // Three operands in the list plus the one on the stack.
        EXPECT_EQ(CTrackedFunction::alive, 4);
        // Shrinking an owning list destroys the two operands that are cut off.
        owning.SetCount(1);
        EXPECT_EQ(CTrackedFunction::alive, 2);
        owning.SetFunction(0, new CTrackedFunction(5.0)); // replaces and destroys the old one
        EXPECT_EQ(CTrackedFunction::alive, 2);
        // The owning list must not take this stack object, because its destructor would then
        // delete it.
        owning.SetFunction(7, &kept); // outside the list: ignored
        owning.SetFunction(-1, &kept);
        // Growing adds null entries and does not bring back the removed operands, so the sum stays
        // 5.
        owning.SetCount(3);
        EXPECT_EQ(owning.GetCount(), 3);
        EXPECT_EQ(owning.GetFunction(2), nullptr);
        EXPECT_EQ(owning.Evaluate(0.0), 5.0);
    }
    EXPECT_EQ(CTrackedFunction::alive, 1);
    {
        TFunctionsOperation<&FL::Sum> borrowing(2, 0);
        borrowing.SetFunction(0, &kept);
        borrowing.SetCount(0);
        // A negative count is treated as zero.
        borrowing.SetCount(-4);
        EXPECT_EQ(borrowing.GetCount(), 0);
    }
    EXPECT_EQ(CTrackedFunction::alive, 1);
}

TEST_F(FunctionsOperationTest, CopiesOwnClones)
{
    CTrackedFunction a(2.0), b(3.0);
    TFunctionsOperation<&FL::Product> source(2, 0);
    source.SetFunction(0, &a);
    source.SetFunction(1, &b);
    {
        TFunctionsOperation<&FL::Product> copy(source);
        // The source only borrows, but the copy holds clones that nobody else could free, so it
        // has to be an owner.
        EXPECT_EQ(copy.GetOwned(), 1);
        EXPECT_NE(copy.GetFunction(0), &a);
        // Changing the original operand after the copy separates the two: the copy keeps 2 * 3 = 6
        // and the source moves to 10 * 3 = 30.
        a.value = 10.0;
        EXPECT_EQ(copy.Evaluate(0.0), 6.0);
        EXPECT_EQ(source.Evaluate(0.0), 30.0);
        std::unique_ptr<IFunction> clone(copy.Clone());
        EXPECT_STREQ(clone->GetClassID(), copy.GetClassID());
        EXPECT_EQ(clone->Evaluate(0.0), 6.0);
        std::unique_ptr<TNFunctionsAggregate<IFunction>> aggregate(copy.CloneAggregate());
        EXPECT_EQ(aggregate->GetOwned(), 1);
        EXPECT_EQ(aggregate->Evaluate(0.0), 6.0);
    }
    // The copy and both clones are gone together with their operands, so only a and b remain.
    EXPECT_EQ(CTrackedFunction::alive, 2);
}

TEST_F(FunctionsOperationTest, AssignmentIsSafeOnItself)
{
    TFunctionsOperation<&FL::Sum> op(2, 1);
    op.SetFunction(0, new CTrackedFunction(1.0));
    op.SetFunction(1, new CTrackedFunction(2.0));
    auto& same = op;
    // An assignment that deleted its own operands before cloning the source would read destroyed
    // objects here.
    op = same;
    EXPECT_EQ(op.Evaluate(0.0), 3.0);
    EXPECT_EQ(CTrackedFunction::alive, 2);

    TFunctionsOperation<&FL::Sum> other(1, 1);
    other.SetFunction(0, new CTrackedFunction(7.0));
    op = other;
    EXPECT_EQ(op.GetCount(), 1);
    EXPECT_EQ(op.Evaluate(0.0), 7.0);
    // One operand belongs to other and one is its clone in op. The two old operands of op were
    // destroyed by the assignment.
    EXPECT_EQ(CTrackedFunction::alive, 2);
}

TEST_F(FunctionsOperationTest, ByValueVectorsCopyThroughAssignment)
{
    // The multiband core keeps operations by value in vectors; growth assigns them across.
    Pellit::Core::TDynamicVector<TFunctionsOperation<&FL::Product>> ops(1);
    ops.data[0].SetCount(1);
    ops.data[0].SetFunction(0, FL::SquareFunction());
    ops.SetCount(3);
    EXPECT_EQ(ops.data[0].Evaluate(3.0), 9.0);
    // The storage used before the growth is gone by now, and the shared square must not have gone
    // with it.
    EXPECT_EQ(FL::SquareFunction()->Evaluate(2.0), 4.0);
}

TEST_F(FunctionsOperationTest, WrittenAndReadBackThroughTheRegistry)
{
    TFunctionsOperation<&FL::Difference> op(3, 0);
    op.SetFunction(0, FL::SquareFunction());
    // Slot 1 stays null on purpose: it has to come back as a null entry rather than be dropped,
    // which would shift the entries after it.
    op.SetFunction(2, FL::IdentityFunction());
    std::unique_ptr<IFunction> read = MathTest::RoundTrip<IFunction>(op);
    ASSERT_NE(read, nullptr);
    // The interface pointer alone would not show whether the registry created the class for this
    // very fold function.
    auto* readOp = dynamic_cast<TFunctionsOperation<&FL::Difference>*>(read.get());
    ASSERT_NE(readOp, nullptr);
    EXPECT_EQ(readOp->GetOwned(), 1);
    ASSERT_EQ(readOp->GetCount(), 3);
    EXPECT_STREQ(readOp->GetFunction(0)->GetClassID(), FL::SquareFunction()->GetClassID());
    EXPECT_EQ(readOp->GetFunction(1), nullptr);
    EXPECT_NE(readOp->GetFunction(0), FL::SquareFunction());
    // Square (3) - Identity (3) = 9 - 3, with the null entry between them skipped.
    EXPECT_EQ(read->Evaluate(3.0), 6.0);
}

TEST_F(FunctionsOperationTest, ListKeysAndFailedReads)
{
    TFunctionsOperation<&FL::Sum> op(2, 0);
    op.SetFunction(0, FL::IdentityFunction());
    MathTest::CMemDataObject content = MathTest::ContentOf(op);
    const auto* list = content.GetBuffer("functions")->GetNestedDataObject();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->HasKey("itemCount"));
    EXPECT_TRUE(list->HasKey("item0"));
    EXPECT_TRUE(list->HasKey("item1"));
    // The count and one key for each slot. The empty slot 1 has a key too.
    EXPECT_EQ(list->GetCount(), 3);

    // Plain data without the list: the read fails and the operation is emptied (borrowed operands
    // are only forgotten).
    MathTest::CMemDataObject empty;
    EXPECT_FALSE(op.DeSerialize(empty));
    EXPECT_EQ(op.GetCount(), 0);
    EXPECT_EQ(FL::IdentityFunction()->Evaluate(2.0), 2.0);

    // Incremental data without the list keeps everything.
    TFunctionsOperation<&FL::Sum> kept(1, 1);
    kept.SetFunction(0, new CConstantFunction(4.0));
    MathTest::CIncrementalView view(empty);
    EXPECT_TRUE(kept.DeSerialize(view));
    EXPECT_EQ(kept.Evaluate(0.0), 4.0);
}

TEST_F(FunctionsOperationTest, IncrementalReadNeverChangesBorrowedOperands)
{
    CConstantFunction shared(1.0);
    TFunctionsOperation<&FL::Sum> op(1, 0);
    op.SetFunction(0, &shared);

    // A difference stream that changes only the constant's value.
    MathTest::CMemDataObject valueOnly;
    // The list built from this carries no itemCount, so the operation has to keep its present
    // length and change entry 0 only.
    valueOnly.WriteDouble("value", 8.0);
    MathTest::CMemDataObject record;
    MathTest::WriteNested(record, Pellit::Serialization::MakeTypedContentKey(CConstantFunction::ClassId).c_str(),
                          valueOnly);
    MathTest::CMemDataObject list;
    MathTest::WriteNested(list, "item0", record);
    MathTest::CMemDataObject diff;
    MathTest::WriteNested(diff, "functions", list);

    MathTest::CIncrementalView view(diff);
    // Before the value is applied the operand has to be cloned and the operation made an owner.
    // Writing straight through the pointer would change shared from 1 to 8.
    EXPECT_TRUE(op.DeSerialize(view));
    EXPECT_EQ(op.GetOwned(), 1);
    EXPECT_EQ(op.Evaluate(0.0), 8.0);
    EXPECT_EQ(shared.GetValue(), 1.0);
}

TEST_F(FunctionsOperationTest, NullRecordNeverHandsABorrowedOperandToTheOwner)
{
    // A list whose entry 0 is a null record, read by a non-owning operation over a shared operand.
    TFunctionsOperation<&FL::Sum> writer(1, 0);
    // The writer has one slot that was never filled, and this produces the null record.
    MathTest::CMemDataObject content = MathTest::ContentOf(writer);
    {
        CTrackedFunction borrowed(3.0);
        {
            TFunctionsOperation<&FL::Sum> op(1, 0);
            op.SetFunction(0, &borrowed);
            EXPECT_TRUE(op.DeSerialize(content));
            // A null record keeps the present operand, but the operation becomes an owner by
            // reading. It must therefore hold a clone, or its destructor would delete the borrowed
            // stack object.
            EXPECT_EQ(op.GetOwned(), 1);
            EXPECT_NE(op.GetFunction(0), &borrowed);
            EXPECT_EQ(op.Evaluate(0.0), 3.0);
        }
        // The operation has been destroyed by now and the borrowed operand still answers.
        EXPECT_EQ(borrowed.Evaluate(0.0), 3.0);
    }
}
