#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Math/FunctionsAggregate.h"
#include "Common/Pellit/Math/Function.h"

#include <cstdint>

namespace Pellit::Math {

// function (constFunction). Operands are held with an owned flag; copies own clones. Neither operand is
// ever null: a null one (given or read from a null record) is replaced by its default (the shared
// Identity, not owned; a new constant 0.0, owned).
class CConstantComposition : public virtual IConstant
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantComposition;

    // A clone of Identity applied to a new constant 0.0, both owned.
    CConstantComposition();
    CConstantComposition(const IFunction* function, const IConstant* constFunction, int32_t owned);
    CConstantComposition(const CConstantComposition&) = default;
    CConstantComposition& operator=(const CConstantComposition&) = delete;

    const IFunction* GetFunction() const noexcept { return function.Get(); }
    const IConstant* GetConstFunction() const noexcept { return constFunction.Get(); }
    bool OwnsFunction() const noexcept { return function.IsOwned(); }

    double GetValue() const override { return function->Evaluate(constFunction->GetValue()); }
    IConstant* Clone() const override { return new CConstantComposition(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // True only when both operands were read, on any stream.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    void FillDefaults();

    Core::TOwnershipWithClone<const IFunction> function;
    Core::TOwnershipWithClone<const IConstant> constFunction;
};

// function (binaryFunction (x, y)). Defaults: the shared Identity and the shared Average, not owned.
class CBinaryFunctionComposition : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionComposition;

    CBinaryFunctionComposition() : CBinaryFunctionComposition(nullptr, nullptr, 0) {}
    CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, int32_t owned);
    CBinaryFunctionComposition(const CBinaryFunctionComposition&) = default;
    CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;

    const IFunction* GetFunction() const noexcept { return function.Get(); }
    const IBinaryFunction* GetBinaryFunction() const noexcept { return binaryFunction.Get(); }
    bool OwnsFunction() const noexcept { return function.IsOwned(); }

    double Evaluate(double x, double y) const override { return function->Evaluate(binaryFunction->Evaluate(x, y)); }
    IBinaryFunction* Clone() const override { return new CBinaryFunctionComposition(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    void FillDefaults();

    Core::TOwnershipWithClone<const IFunction> function;
    Core::TOwnershipWithClone<const IBinaryFunction> binaryFunction;
};

// A chain: x passed through every non-null function of the list in order (an empty list is the
// identity).
class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
{
    using Base = TNFunctionsAggregate<IFunction>;

public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionsComposition;

    explicit CFunctionsComposition(int32_t count = 0, int32_t owned = 0) : Base(count, owned) {}
    CFunctionsComposition(const CFunctionsComposition& other) : Base(other) {}
    CFunctionsComposition& operator=(const CFunctionsComposition& other)
    {
        Base::operator=(other);
        return *this;
    }

    Base* CloneAggregate() const override { return new CFunctionsComposition(*this); }
    IFunction* Clone() const override { return new CFunctionsComposition(*this); }
    const char* GetClassID() const override { return ClassId; }

    double Evaluate(double x) const override
    {
        double v = x;
        for (int32_t i = 0; i < functions.count; ++i) {
            if (functions.data[i] != nullptr)
                v = functions.data[i]->Evaluate(v);
        }
        return v;
    }
};

} // namespace Pellit::Math
