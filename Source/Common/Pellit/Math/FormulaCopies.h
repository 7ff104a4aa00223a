#pragma once

#include "Common/Pellit/Math/Function.h"

#include <climits>
#include <cstdint>

namespace Pellit::Math {

// How many formula objects' values a value (or an object) holds copies of. Formulas that read each
// other's curves and surfaces, directly or through links that copy and combine values, take copies of
// each other's values, so each change would nest one more level; the count travels with the values so
// that a formula can refuse one past its bound. Called by whichever thread owns the value.
class IFormulaCopies
{
public:
    virtual int GetFormulaCopies() const noexcept = 0;
    virtual ~IFormulaCopies() = default;
};

// The count a value carries; 0 for null and for values that hold no formula copies.
template <class I>
int CountFormulaCopies(const I* value) noexcept
{
    const auto* counted = dynamic_cast<const IFormulaCopies*>(value);
    return counted != nullptr ? counted->GetFormulaCopies() : 0;
}
template <class I>
int CountFormulaCopies(const I& value) noexcept
{
    return CountFormulaCopies(&value);
}

// Sums counts without overflowing.
inline int AddFormulaCopies(int a, int b) noexcept
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// A formula object's value as others take it: every call goes to the formula's function. The object's
// own value borrows the function and reads the count from its owner; a clone owns a clone of the
// function and keeps the count of the moment it was made. The stored form is the function's own.
template <class I>
class TFormulaValueBase : public virtual I, public virtual IFormulaCopies
{
public:
    TFormulaValueBase(const TFormulaValueBase&) = delete;
    TFormulaValueBase& operator=(const TFormulaValueBase&) = delete;
    ~TFormulaValueBase() override
    {
        if (owned)
            delete function;
    }

    int GetFormulaCopies() const noexcept override { return owner != nullptr ? owner->GetFormulaCopies() : copies; }
    const char* GetClassID() const override { return function->GetClassID(); }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return function->Serialize(stream); }
    // Only a clone reads: the borrowed function is its formula's.
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return owned && function->DeSerialize(stream); }

protected:
    // Borrows function (not null), whose count owner answers.
    TFormulaValueBase(I* function, const IFormulaCopies* owner) noexcept : function(function), owner(owner) {}
    // Owns function (not null).
    TFormulaValueBase(I* function, int copies) noexcept : function(function), copies(copies), owned(true) {}

    I* function;

private:
    const IFormulaCopies* owner = nullptr;
    int copies = 0;
    bool owned = false;
};

class CFormulaFunctionValue : public TFormulaValueBase<IFunction>
{
public:
    CFormulaFunctionValue(IFunction* function, const IFormulaCopies* owner) noexcept
        : TFormulaValueBase(function, owner)
    {}

    double Evaluate(double x) const override { return function->Evaluate(x); }
    IFunction* Clone() const override
    {
        IFunction* inner = function->Clone();
        return inner != nullptr ? new CFormulaFunctionValue(inner, GetFormulaCopies()) : nullptr;
    }

private:
    CFormulaFunctionValue(IFunction* function, int copies) noexcept : TFormulaValueBase(function, copies) {}
};

class CFormulaBinaryFunctionValue : public TFormulaValueBase<IBinaryFunction>
{
public:
    CFormulaBinaryFunctionValue(IBinaryFunction* function, const IFormulaCopies* owner) noexcept
        : TFormulaValueBase(function, owner)
    {}

    double Evaluate(double x, double y) const override { return function->Evaluate(x, y); }
    IBinaryFunction* Clone() const override
    {
        IBinaryFunction* inner = function->Clone();
        return inner != nullptr ? new CFormulaBinaryFunctionValue(inner, GetFormulaCopies()) : nullptr;
    }

private:
    CFormulaBinaryFunctionValue(IBinaryFunction* function, int copies) noexcept : TFormulaValueBase(function, copies) {}
};

} // namespace Pellit::Math
