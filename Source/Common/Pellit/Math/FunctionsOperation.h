/*
 * Folds a list of one-variable functions into a single value with a two-variable operator chosen
 * at compile time. The operator is a template argument, so the fold names it directly instead of
 * going through a function object, and it also selects the class id. The aggregate base holds the
 * list; Evaluate walks it once per call and keeps the running result in a local.
 */
#pragma once

#include "Common/Pellit/Math/FunctionsAggregate.h"
#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::Math {

// Any other F fails to compile where ClassId is initialised, so an operation cannot exist without
// an id.
template <BinaryLibraryFunction F>
struct TFunctionsOperationClassId; // only the specialisations below exist
template <>
struct TFunctionsOperationClassId<&FunctionsLibrary::Sum>
{
    static constexpr const char* Value = Runtime::ClassIds::FunctionsOperation_Sum;
};
template <>
struct TFunctionsOperationClassId<&FunctionsLibrary::Difference>
{
    static constexpr const char* Value = Runtime::ClassIds::FunctionsOperation_Difference;
};
template <>
struct TFunctionsOperationClassId<&FunctionsLibrary::Division>
{
    static constexpr const char* Value = Runtime::ClassIds::FunctionsOperation_Division;
};
template <>
struct TFunctionsOperationClassId<&FunctionsLibrary::Product>
{
    static constexpr const char* Value = Runtime::ClassIds::FunctionsOperation_Product;
};

// f0(x) F f1(x) F f2(x) ..., folded from the left in list order; null entries are skipped, and the fold
// starts from 0.0 when entry 0 is null. No allocation, no check.
template <BinaryLibraryFunction F>
class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
{
    using Base = TNFunctionsAggregate<IFunction>;

public:
    static constexpr const char* ClassId = TFunctionsOperationClassId<F>::Value;

    explicit TFunctionsOperation(int32_t count = 0, int32_t owned = 0) : Base(count, owned) {}
    TFunctionsOperation(const TFunctionsOperation& other) : Base(other) {}
    TFunctionsOperation& operator=(const TFunctionsOperation& other)
    {
        Base::operator=(other);
        return *this;
    }

    // Makes the same copy as Clone, typed for callers that work with the aggregate base.
    Base* CloneAggregate() const override { return new TFunctionsOperation(*this); }
    IFunction* Clone() const override { return new TFunctionsOperation(*this); }
    const char* GetClassID() const override { return ClassId; }

    double Evaluate(double x) const override
    {
        const int32_t n = functions.count;
        const IFunction* const* list = functions.data;
        // An empty list returns this 0.0 whatever F is. Order matters for Difference: entries
        // giving 10, 1 and 2 yield (10 - 1) - 2 = 7.
        double r = 0.0;
        if (n > 0 && list[0] != nullptr)
            r = list[0]->Evaluate(x);
        // Entry 0 has already seeded r, so starting at 0 would apply it twice.
        for (int32_t i = 1; i < n; ++i) {
            if (list[i] != nullptr)
                r = F(r, list[i]->Evaluate(x));
        }
        return r;
    }
};

using CFunctionsSum = TFunctionsOperation<&FunctionsLibrary::Sum>;
using CFunctionsDifference = TFunctionsOperation<&FunctionsLibrary::Difference>;
using CFunctionsProduct = TFunctionsOperation<&FunctionsLibrary::Product>;
using CFunctionsDivision = TFunctionsOperation<&FunctionsLibrary::Division>;

} // namespace Pellit::Math
