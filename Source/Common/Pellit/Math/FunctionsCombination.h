#pragma once

#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/LibraryFunction.h"

#include <cstdint>

namespace Pellit::Math {

// A constant of value 0.0 shared by the factory-made constant combinations; never destroyed by them.
const IConstant* SharedZeroConstant();

// The shared default operand of each kind: 0.0, Identity, Average.
template <class T>
const T* SharedDefaultOperand();
template <>
inline const IConstant* SharedDefaultOperand<IConstant>()
{
    return SharedZeroConstant();
}
template <>
inline const IFunction* SharedDefaultOperand<IFunction>()
{
    return FunctionsLibrary::IdentityFunction();
}
template <>
inline const IBinaryFunction* SharedDefaultOperand<IBinaryFunction>()
{
    return FunctionsLibrary::AverageFunction();
}

// Two operands of one kind joined by a function of two variables. With owned 1 the combination
// destroys its three members; otherwise they belong to someone else (often shared instances). No
// member is ever null: the constructor puts the shared default in place of a null one.
template <class T>
class TNFunctionsCombination : public virtual T
{
public:
    TNFunctionsCombination(const T* func1, const T* func2, const IBinaryFunction* combineFunction, int32_t owned);
    // The copy owns clones of the three members.
    TNFunctionsCombination(const TNFunctionsCombination& other);
    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;
    ~TNFunctionsCombination() override;

    // A new default operand, owned by the caller.
    virtual T* CreateDefaultOperand() const { return SharedDefaultOperand<T>()->Clone(); }

    const T* GetFunc1() const noexcept { return func1; }
    const T* GetFunc2() const noexcept { return func2; }
    const IBinaryFunction* GetCombineFunction() const noexcept { return combineFunction; }
    int32_t GetOwned() const noexcept { return owned; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // After any read the combination owns its members; members it borrowed and keeps (a null record)
    // are replaced by clones so that a shared instance is never destroyed.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

protected:
    const T* func1;
    const T* func2;
    const IBinaryFunction* combineFunction;
    int32_t owned;
};

class CConstantsCombination : public TNFunctionsCombination<IConstant>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantsCombination;

    // Two shared zero constants joined by the shared Average, not owned.
    CConstantsCombination();
    CConstantsCombination(const IConstant* func1, const IConstant* func2, const IBinaryFunction* combineFunction,
                          int32_t owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {}
    CConstantsCombination(const CConstantsCombination&) = default;

    double GetValue() const override;
    IConstant* Clone() const override { return new CConstantsCombination(*this); }
    const char* GetClassID() const override { return ClassId; }
};

class CFunctionsCombination : public TNFunctionsCombination<IFunction>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionsCombination;

    // The shared Identity twice, joined by the shared Average, not owned.
    CFunctionsCombination();
    CFunctionsCombination(const IFunction* func1, const IFunction* func2, const IBinaryFunction* combineFunction,
                          int32_t owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {}
    CFunctionsCombination(const CFunctionsCombination&) = default;

    double Evaluate(double x) const override;
    IFunction* Clone() const override { return new CFunctionsCombination(*this); }
    const char* GetClassID() const override { return ClassId; }
};

class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionsCombination;

    // The shared Average three times, not owned.
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combineFunction, int32_t owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {}
    CBinaryFunctionsCombination(const CBinaryFunctionsCombination&) = default;

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override { return new CBinaryFunctionsCombination(*this); }
    const char* GetClassID() const override { return ClassId; }
};

extern template class TNFunctionsCombination<IConstant>;
extern template class TNFunctionsCombination<IFunction>;
extern template class TNFunctionsCombination<IBinaryFunction>;

} // namespace Pellit::Math
