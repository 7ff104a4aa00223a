/*
 * Joins two operands of one kind with a function of two variables: both operands are evaluated at
 * the same arguments and their results go to combineFunction. The template base holds the three
 * pointers under one ownership flag, so copies, defaults and reads must keep all three in the same
 * state. Construction replaces null pointers, which lets evaluation, copying and writing
 * dereference them without checks. DeSerialize turns a borrowing object into an owning one.
 */
#include "Common/Pellit/Math/FunctionsCombination.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

#include <memory>

namespace Pellit::Math {

// The static is built on the first call, so a combination created while another source file
// initialises its globals still gets a finished constant.
const IConstant* SharedZeroConstant()
{
    static const CConstant zero(0.0);
    return &zero;
}

template <class T>
TNFunctionsCombination<T>::TNFunctionsCombination(const T* func1, const T* func2,
                                                  const IBinaryFunction* combineFunction, int32_t owned)
    : func1(func1),
      func2(func2),
      combineFunction(combineFunction),
      owned(owned)
{
    // A null member would crash evaluation: the shared default stands in (a clone when owned).
    auto fill = [owned](const auto*& member, auto shared) {
        // The destructor deletes all three members alike, so an owning object must not hold the
        // shared default itself.
        if (member == nullptr)
            member = owned == 1 ? shared->Clone() : shared;
    };
    fill(this->func1, SharedDefaultOperand<T>());
    fill(this->func2, SharedDefaultOperand<T>());
    fill(this->combineFunction, FunctionsLibrary::AverageFunction());
}

template <class T>
TNFunctionsCombination<T>::TNFunctionsCombination(const TNFunctionsCombination& other) : T(other),
                                                                                         owned(1)
{
    // The destructor does not run for a constructor that throws, so the unique_ptrs free the
    // earlier clones if a later Clone throws.
    std::unique_ptr<const T> clone1(other.func1->Clone());
    std::unique_ptr<const T> clone2(other.func2->Clone());
    std::unique_ptr<const IBinaryFunction> cloneCombine(other.combineFunction->Clone());
    func1 = clone1.release();
    func2 = clone2.release();
    combineFunction = cloneCombine.release();
}

template <class T>
TNFunctionsCombination<T>::~TNFunctionsCombination()
{
    // Exactly 1 means owned; any other value leaves the members alone. With 1 the three pointers
    // must be distinct heap objects, or one would be deleted twice.
    if (owned == 1) {
        delete func1;
        delete func2;
        delete combineFunction;
    }
}

template <class T>
bool TNFunctionsCombination<T>::Serialize(Serialization::IWriteDataStream& stream) const
{
    using Serialization::CTypeSerializer;
    const CTypeSerializer record1(func1);
    const CTypeSerializer record2(func2);
    const CTypeSerializer recordCombine(combineFunction);
    bool ok = stream.WriteObject("func1", &record1);
    // The write stands left of && so that it still runs after an earlier failure.
    ok = stream.WriteObject("func2", &record2) && ok;
    ok = stream.WriteObject("combineFunction", &recordCombine) && ok;
    return ok;
}

template <class T>
bool TNFunctionsCombination<T>::DeSerialize(Serialization::IReadDataStream& stream)
{
    using Serialization::TRuntimeDeSerializer;
    const bool incremental = stream.IsIncremental();

    // An incremental read changes private copies, never the shared members.
    if (owned != 1 && incremental) {
        std::unique_ptr<const T> clone1(func1->Clone());
        std::unique_ptr<const T> clone2(func2->Clone());
        std::unique_ptr<const IBinaryFunction> cloneCombine(combineFunction->Clone());
        func1 = clone1.release();
        func2 = clone2.release();
        combineFunction = cloneCombine.release();
        owned = 1;
    }

    // Owned members are offered to the readers, so a record of the same class is read in place.
    T* r1 = owned == 1 ? const_cast<T*>(func1) : nullptr;
    T* r2 = owned == 1 ? const_cast<T*>(func2) : nullptr;
    IBinaryFunction* rc = owned == 1 ? const_cast<IBinaryFunction*>(combineFunction) : nullptr;

    TRuntimeDeSerializer<T> reader1(&r1);
    const bool ok1 = stream.ReadObject("func1", &reader1);
    // A full read that fails resets the operand to its default; an incremental one passes r1 on as
    // it is.
    if (!ok1 && !incremental)
        r1 = CreateDefaultOperand();
    TRuntimeDeSerializer<T> reader2(&r2);
    const bool ok2 = stream.ReadObject("func2", &reader2);
    if (!ok2 && !incremental)
        r2 = CreateDefaultOperand();
    TRuntimeDeSerializer<IBinaryFunction> readerCombine(&rc);
    const bool okCombine = stream.ReadObject("combineFunction", &readerCombine);
    if (!okCombine && !incremental)
        rc = FunctionsLibrary::AverageFunction()->Clone();

    auto take = [this](const auto*& member, auto* read) {
        if (read != nullptr) {
            // An object read in place comes back as the same pointer; deleting it would leave the
            // member dangling.
            if (owned == 1 && member != read)
                delete member;
            member = read;
        } else if (owned != 1) {
            // Kept across the read (a null record), a borrowed member becomes a private copy: the
            // combination owns all its members from now on.
            member = member->Clone();
        }
    };
    take(func1, r1);
    take(func2, r2);
    take(combineFunction, rc);
    // Set after the last take: raised earlier, the flag would make take delete a borrowed member,
    // or keep it without a clone.
    owned = 1;
    // An incremental read returns true even if a key failed; a full read needs all three.
    return (ok1 && ok2 && okCombine) || incremental;
}

// The template's members are defined in this source file, so another operand kind needs its own
// instantiation here and a SharedDefaultOperand specialisation.
template class TNFunctionsCombination<IConstant>;
template class TNFunctionsCombination<IFunction>;
template class TNFunctionsCombination<IBinaryFunction>;

CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination(SharedZeroConstant(), SharedZeroConstant(), FunctionsLibrary::AverageFunction(), 0)
{}

double CConstantsCombination::GetValue() const
{
    const double a = func1->GetValue();
    const double b = func2->GetValue();
    return combineFunction->Evaluate(a, b);
}

CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination(FunctionsLibrary::IdentityFunction(), FunctionsLibrary::IdentityFunction(),
                             FunctionsLibrary::AverageFunction(), 0)
{}

// func1's result is the first argument, which matters when combineFunction is not symmetric. By
// default x = 3 gives 3 and 3, averaged to 3.
double CFunctionsCombination::Evaluate(double x) const
{
    const double a = func1->Evaluate(x);
    const double b = func2->Evaluate(x);
    return combineFunction->Evaluate(a, b);
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination(FunctionsLibrary::AverageFunction(), FunctionsLibrary::AverageFunction(),
                             FunctionsLibrary::AverageFunction(), 0)
{}

// By default (2, 6) gives 4 from each operand and 4 again from combineFunction.
double CBinaryFunctionsCombination::Evaluate(double x, double y) const
{
    const double a = func1->Evaluate(x, y);
    const double b = func2->Evaluate(x, y);
    return combineFunction->Evaluate(a, b);
}

} // namespace Pellit::Math
