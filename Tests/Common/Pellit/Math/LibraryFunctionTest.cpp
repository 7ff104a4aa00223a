/*
 * Tests the registered math classes as a family and the stateless library functions one by one.
 * The family tests walk the start-up registrations, pick out the math classes and run the same
 * create, clone, store and evaluate check on each, choosing the interface by its id. The remaining
 * tests cover how factories match ids, how shared instances differ from clones, what a typed
 * record holds, and who owns an object once a record has been read over it.
 */
#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Pellit::Math;
namespace RT = Pellit::Runtime;

namespace {

// NaN counts as equal to NaN, since a function that is undefined at a point must give NaN again
// after cloning or reading. Zeros of either sign also count as equal.
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Goes by the registered class name, because the registration list also holds classes from
// elsewhere. Lookup table curves need the second test, as their names may lack the namespace.
bool IsMathClass(const RT::SStartUpRegistration& r)
{
    const std::string name = r.className;
    return name.find("Pellit::Math") != std::string::npos || name.find("LUTFunction") != std::string::npos;
}

std::vector<RT::SStartUpRegistration> MathRegistrations()
{
    std::vector<RT::SStartUpRegistration> result;
    for (const RT::SStartUpRegistration& r : RT::StartUpRegistrations) {
        if (IsMathClass(r))
            result.push_back(r);
    }
    return result;
}

// Includes negatives, both zeros, a tie for rounding and fractions, so functions with limited
// domains or special cases are compared there too.
const double kPoints[] = {-2.5, -1.0, -0.0, 0.0, 0.3, 1.0, 2.5, 7.9};

// Evaluates, clones and round-trips one factory-made object of any of the three interfaces.
template <class I>
void CheckContract(const char* classId)
{
    std::unique_ptr<I> object(RT::CreateRuntimeObjectAs<I>(classId));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetClassID(), classId);
    // unique_ptr takes over the clone: Clone hands ownership to the caller. The clone must be a
    // separate object that still reports the same class id.
    std::unique_ptr<I> clone(object->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), object.get());
    EXPECT_STREQ(clone->GetClassID(), classId);
    std::unique_ptr<I> read = MathTest::RoundTrip<I>(*object);
    // A history that was never given a capacity reads back as a failure by design.
    const bool emptyHistory = std::strcmp(classId, RT::ClassIds::CSweptValues) == 0 ||
                              std::strcmp(classId, RT::ClassIds::CSweptCurvesFunction) == 0;
    if (emptyHistory) {
        // RoundTrip gives null when the read fails, so null is the expected result for these two
        // classes, and the value comparison has no object to work on.
        EXPECT_EQ(read, nullptr);
        return;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetClassID(), classId);
    for (double x : kPoints) {
        // The choice has to be made at compile time, since a constant offers GetValue where the
        // functions offer Evaluate. The branches not taken are discarded for each interface and
        // need not compile.
        if constexpr (std::is_same_v<I, IConstant>) {
            EXPECT_TRUE(SameValue(clone->GetValue(), object->GetValue()));
            EXPECT_TRUE(SameValue(read->GetValue(), object->GetValue()));
        } else if constexpr (std::is_same_v<I, IFunction>) {
            EXPECT_TRUE(SameValue(clone->Evaluate(x), object->Evaluate(x))) << x;
            EXPECT_TRUE(SameValue(read->Evaluate(x), object->Evaluate(x))) << x;
        } else {
            for (double y : kPoints) {
                EXPECT_TRUE(SameValue(clone->Evaluate(x, y), object->Evaluate(x, y)));
                EXPECT_TRUE(SameValue(read->Evaluate(x, y), object->Evaluate(x, y)));
            }
        }
    }
}

} // namespace

TEST(MathRegistrationsTest, EveryMathClassIsRegisteredAndKeepsTheContract)
{
    const std::vector<RT::SStartUpRegistration> registrations = MathRegistrations();
    // The exact number catches a class that silently dropped out of the list, which the loop alone
    // would miss. It has to be changed whenever a math class is added or removed.
    ASSERT_EQ(registrations.size(), 76u);
    for (const RT::SStartUpRegistration& r : registrations) {
        // Names the class in every failure reported from the shared check, which otherwise would
        // look the same for all of them.
        SCOPED_TRACE(r.className);
        EXPECT_TRUE(RT::IsObjectFactoryRegistered(r.classId, r.interfaceId));
        if (std::strcmp(r.interfaceId, IFunction::InterfaceId) == 0)
            CheckContract<IFunction>(r.classId);
        else if (std::strcmp(r.interfaceId, IBinaryFunction::InterfaceId) == 0)
            CheckContract<IBinaryFunction>(r.classId);
        else if (std::strcmp(r.interfaceId, IConstant::InterfaceId) == 0)
            CheckContract<IConstant>(r.classId);
        else
            ADD_FAILURE() << "unexpected interface " << r.interfaceId;
    }
}

TEST(MathRegistrationsTest, StaticFlagsAreSet)
{
    // The second pair of parentheses is needed: without it the preprocessor would split the macro
    // argument at the comma between the template arguments.
    EXPECT_TRUE((RT::TStaticFactory<TFunction<&FunctionsLibrary::Identity>, IFunction>::registered));
    EXPECT_TRUE((RT::TStaticFactory<TBinaryFunction<&FunctionsLibrary::Y>, IBinaryFunction>::registered));
    EXPECT_TRUE((RT::TStaticFactory<CConstant, IConstant>::registered));
}

TEST(LibraryFunctionTest, FactoriesMatchBothIdsByteForByte)
{
    const char* absId = RT::ClassIds::Function_Abs;
    void* wrongInterface = RT::CreateRuntimeObject(absId, IBinaryFunction::InterfaceId);
    EXPECT_EQ(wrongInterface, nullptr);
    EXPECT_EQ(RT::CreateRuntimeObject("{7d162f87-5903-4052-9de6-1a40211a5812}", IFunction::InterfaceId), nullptr);
    EXPECT_EQ(RT::CreateRuntimeObject(absId), nullptr); // the one-id form never matches
    EXPECT_EQ(RT::CreateRuntimeObject(absId, "{EC7456EE-AA8C-421C-B49E-3E5CA6519665}"), nullptr);

    // Asks one factory directly, without the registry. It too refuses a matching class id when the
    // interface id is wrong, and the cast below fits only because it names the same interface as
    // the id in the call.
    auto& sumFactory = RT::TObjectFactory<TBinaryFunction<&FunctionsLibrary::Sum>, IBinaryFunction>::GetInstance();
    EXPECT_EQ(sumFactory.Create(RT::ClassIds::BinaryFunction_Sum, IFunction::InterfaceId), nullptr);
    std::unique_ptr<IBinaryFunction> sum(static_cast<IBinaryFunction*>(
        sumFactory.Create(RT::ClassIds::BinaryFunction_Sum, IBinaryFunction::InterfaceId)));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Evaluate(2.0, 3.0), 5.0);
}

TEST(LibraryFunctionTest, SharedInstancesAreStableAndClonesAreSeparate)
{
    // The library returns the same object on each call and keeps owning it, so callers must not
    // delete it. A caller who needs an object to own takes a clone.
    const IFunction* identity = FunctionsLibrary::IdentityFunction();
    EXPECT_EQ(identity, FunctionsLibrary::IdentityFunction());
    EXPECT_STREQ(identity->GetClassID(), RT::ClassIds::Function_Identity);
    {
        std::unique_ptr<IFunction> clone(identity->Clone());
        EXPECT_NE(clone.get(), identity);
        EXPECT_STREQ(clone->GetClassID(), identity->GetClassID());
    }
    // Runs after the clone has been destroyed, to show that the shared object does not depend on
    // it.
    EXPECT_EQ(identity->Evaluate(4.0), 4.0);
    EXPECT_EQ(FunctionsLibrary::AverageFunction(), FunctionsLibrary::AverageFunction());
}

TEST(LibraryFunctionTest, ObjectsForwardToTheLibrary)
{
    // The square root of a negative number gives 0 here, not the NaN of std::sqrt.
    EXPECT_EQ(FunctionsLibrary::SquareRootFunction()->Evaluate(-1.0), 0.0);
    // The tie 2.5 goes up to 3; rounding to even would give 2.
    EXPECT_EQ(FunctionsLibrary::RoundFunction()->Evaluate(2.5), 3.0);
    EXPECT_EQ(FunctionsLibrary::DifferenceFunction()->Evaluate(2.0, 3.0), -1.0);
    EXPECT_EQ(FunctionsLibrary::DivisionFunction()->Evaluate(1.0, 0.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(FunctionsLibrary::PowerFunction()->Evaluate(2.0, 3.0), 8.0);
    // Gives 1, as the whole-number 7 mod 2 does, where std::fmod would return about 0.4.
    EXPECT_EQ(FunctionsLibrary::ModuloFunction()->Evaluate(7.9, 2.5), 1.0);
    EXPECT_EQ(FunctionsLibrary::XFunction()->Evaluate(1.0, 2.0), 1.0);
    EXPECT_EQ(FunctionsLibrary::YFunction()->Evaluate(1.0, 2.0), 2.0);
}

TEST(LibraryFunctionTest, StatelessObjectsReadAndWriteAnyStream)
{
    MathTest::CMemDataObject empty;
    std::unique_ptr<IBinaryFunction> sum(FunctionsLibrary::SumFunction()->Clone());
    // These objects have no state, so there is no key to miss: even a plain read of empty data
    // succeeds. Writing succeeds as well and adds no entry, which the count of 0 confirms.
    EXPECT_TRUE(sum->DeSerialize(empty));
    MathTest::CIncrementalView view(empty);
    EXPECT_TRUE(sum->DeSerialize(view));
    EXPECT_TRUE(FunctionsLibrary::TanhFunction()->Serialize(empty));
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(LibraryFunctionTest, RecordHoldsTypeAndAnEmptyContent)
{
    MathTest::CMemDataObject data = MathTest::WriteRecord(FunctionsLibrary::NotFunction());
    const auto* record = data.GetBuffer("f")->GetNestedDataObject();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetCount(), 3); // isNull, type, content
    // The nested object is only reachable as const, while reading is a non-const operation, hence
    // the cast.
    auto* mutableRecord = const_cast<MathTest::CMemDataObject*>(record);
    bool isNull = true;
    EXPECT_TRUE(mutableRecord->ReadBool("isNull", &isNull));
    EXPECT_FALSE(isNull);
    // The key of the content is built from the class id, so a reader has to know the type before
    // it can find the content.
    const std::string contentKey = Pellit::Serialization::MakeTypedContentKey(RT::ClassIds::Function_Not);
    const auto* content = record->GetBuffer(contentKey.c_str())->GetNestedDataObject();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetCount(), 0);
}

TEST(LibraryFunctionTest, ReadingIntoTheSameClassKeepsTheObject)
{
    MathTest::CMemDataObject data = MathTest::WriteRecord(FunctionsLibrary::SumFunction());
    IBinaryFunction* target = FunctionsLibrary::SumFunction()->Clone();
    IBinaryFunction* before = target;
    EXPECT_TRUE(MathTest::ReadRecord(data, target));
    // The record names the class that target already has, so the object is read in place and
    // pointers to it stay valid.
    EXPECT_EQ(target, before);
    delete target;

    IBinaryFunction* other = FunctionsLibrary::ProductFunction()->Clone();
    // Reading a record of another class puts a new object into the field and leaves the old one to
    // the caller, so both are deleted here. Keeping the old one alive until then also ensures that
    // the two addresses differ.
    IBinaryFunction* replaced = other;
    EXPECT_TRUE(MathTest::ReadRecord(data, other));
    EXPECT_NE(other, replaced);
    EXPECT_STREQ(other->GetClassID(), RT::ClassIds::BinaryFunction_Sum);
    delete replaced;
    delete other;
}

TEST(LibraryFunctionTest, NullAndUnknownRecords)
{
    // A null object still gets a record, and reading that record succeeds with a null field. Null
    // is thus a valid stored value, unlike an unknown class, which makes the read fail.
    MathTest::CMemDataObject nullData = MathTest::WriteRecord(nullptr);
    IFunction* target = nullptr;
    EXPECT_TRUE(MathTest::ReadRecord(nullData, target));
    EXPECT_EQ(target, nullptr);

    // A record naming a class that no factory knows.
    MathTest::CMemDataObject unknown;
    MathTest::CMemDataObject record;
    record.WriteBool("isNull", false);
    record.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    MathTest::WriteNested(unknown, "f", record);
    EXPECT_FALSE(MathTest::ReadRecord(unknown, target));
    EXPECT_EQ(target, nullptr);
}
