/*
 * Turns free functions of one or two doubles into polymorphic objects that can be evaluated,
 * cloned and identified in stored data. The function is itself the template argument, so each one
 * gets a class of its own without data members, and a class id specialisation keyed on the same
 * function supplies its id. That id is all that persists, since the objects write no payload. The
 * accessors declared at the end give out shared const instances. Adding a function takes a
 * specialisation here, an accessor declaration, and the accessor's definition in the source file.
 */
#pragma once

#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"

namespace Pellit::Math {

using UnaryLibraryFunction = double (*)(double);
using BinaryLibraryFunction = double (*)(double, double);

// Class id of the library object over each named function; stored data names the function by it.
template <UnaryLibraryFunction F>
struct TLibraryFunctionClassId; // only the specialisations below exist
// With no general definition to fall back on, creating an object for a function that has no
// specialisation stops at compile time instead of giving an object without an id.
template <BinaryLibraryFunction F>
struct TLibraryBinaryFunctionClassId; // only the specialisations below exist

// A named function of one variable as a stateless IFunction. Any number of threads may evaluate it.
template <UnaryLibraryFunction F>
class TFunction : public virtual IFunction
{
public:
    // Depends on F, so it is resolved only on instantiation; that is why the specialisations can
    // stand further down. Each must still be declared before the first use of the class for its
    // function.
    static constexpr const char* ClassId = TLibraryFunctionClassId<F>::Value;

    // Needed because the declared copy constructor suppresses the implicit default one, without
    // which the accessors could not define their static instances.
    TFunction() = default;
    // Used by Clone. There is no member to copy, so a clone differs from its source only in
    // address.
    TFunction(const TFunction&) = default;

    // F is fixed at compile time, so the only dispatch is the virtual call to Evaluate itself. The
    // argument is neither checked nor clamped, and whatever F returns, NaN or infinity included,
    // goes straight to the caller.
    double Evaluate(double x) const override { return F(x); }
    // Allocates a separate, non-const object on each call. Unlike the shared instances it is not
    // tied to the lifetime of a static, so the receiver has to see to its release.
    IFunction* Clone() const override { return new TFunction(*this); }
    // For SquareFunction() the chain is TFunction<&Square>::ClassId, then
    // TLibraryFunctionClassId<&Square>::Value, then Runtime::ClassIds::Function_Square.
    const char* GetClassID() const override { return ClassId; }
    // Writes nothing and reports success, as the type alone says which function this is. The id is
    // not written here either, so the code that stores the object has to record it.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    // Must stay the mirror of Serialize: neither moves the stream. If only one of them began to,
    // the data that follows would be read from the wrong place.
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

// The two-variable twin; its interface is a plain base, so the object is its IBinaryFunction.
template <BinaryLibraryFunction F>
class TBinaryFunction : public IBinaryFunction
{
public:
    // Takes the id from the binary set of specialisations; &Sum gives
    // Runtime::ClassIds::BinaryFunction_Sum.
    static constexpr const char* ClassId = TLibraryBinaryFunctionClassId<F>::Value;

    TBinaryFunction() = default;
    TBinaryFunction(const TBinaryFunction&) = default;

    // The arguments keep their order, which matters where swapping them can change the result:
    // Evaluate(5, 3) on the Difference object calls Difference(5, 3).
    double Evaluate(double x, double y) const override { return F(x, y); }
    // Returned as the interface type. Because the base is not virtual, static_cast can recover the
    // concrete class here, which it cannot do for TFunction.
    IBinaryFunction* Clone() const override { return new TBinaryFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    // Reading cannot change which function this is, because the type fixes it. The object of the
    // right class must therefore already have been created from the stored id.
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

// Ids of the unary functions. Entries are matched by function, so their order has no effect.
// Stored data depends on the pairing: pointing an entry at another constant makes the same
// function save under a different id.
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Identity>
{
    // A constexpr pointer can only refer to static storage, so GetClassID can return the text
    // without copying it and holders need not free it.
    static constexpr const char* Value = Runtime::ClassIds::Function_Identity;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Negate>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Negate;
};
// These specialisations sit in Pellit::Math, one level outside FunctionsLibrary, so the function
// needs its qualifier here while the accessors can use the bare name.
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Square>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Square;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::SquareRoot>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_SquareRoot;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Exp>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Exp;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Log>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Log;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormExp>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormExp;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormLog>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormLog;
};
// The entry for NormExp does not cover its numbered variants; each is a different template
// argument and needs an entry of its own.
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormExp1>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormExp1;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormLog1>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormLog1;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormExp2>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormExp2;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormLog2>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormLog2;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormExp3>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormExp3;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::NormLog3>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_NormLog3;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::TodB>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_TodB;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::FromdB>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_FromdB;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Sin>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Sin;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Cos>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Cos;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Tan>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Tan;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Sinh>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Sinh;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Cosh>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Cosh;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Tanh>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Tanh;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Floor>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Floor;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Ceil>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Ceil;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Round>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Round;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Abs>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Abs;
};
template <>
struct TLibraryFunctionClassId<&FunctionsLibrary::Not>
{
    static constexpr const char* Value = Runtime::ClassIds::Function_Not;
};

// Ids of the two-argument functions. They specialise the other template, whose parameter type
// differs, so an entry placed in the wrong set does not compile.
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Average>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Average;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Max>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Max;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Min>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Min;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Sum>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Sum;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Difference>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Difference;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Product>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Product;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Power>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Power;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Division>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Division;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Module>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Module;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Distance>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Distance;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Equality>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Equality;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::NotEqual>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_NotEqual;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::LowerThan>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_LowerThan;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::LowerThanEqual>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_LowerThanEqual;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::GreaterThan>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_GreaterThan;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::GreaterThanEqual>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_GreaterThanEqual;
};
// The constant is written out by hand in each entry. A copied block whose constant was left
// unchanged still compiles, and two functions then report one id that stored data cannot tell
// apart.
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::And>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_And;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Or>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Or;
};
// Not a duplicate of the Module entry above: the function and the id constant both differ, and
// each accessor needs its own entry.
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Modulo>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Modulo;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::X>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_X;
};
template <>
struct TLibraryBinaryFunctionClassId<&FunctionsLibrary::Y>
{
    static constexpr const char* Value = Runtime::ClassIds::BinaryFunction_Y;
};

} // namespace Pellit::Math

// Process-wide shared instances, made on first use (from any thread) and destroyed at unload. Holders
// keep them as shared, never owned: never destroy one.
namespace Pellit::Math::FunctionsLibrary {

// The result is the address of a static, so it is never null and repeated calls return the same
// pointer. Being const, it rules out DeSerialize on the shared object; call Clone for a modifiable
// one.
const IFunction* IdentityFunction();
const IFunction* NegateFunction();
const IFunction* SquareFunction();
const IFunction* SquareRootFunction();
const IFunction* NormExpFunction();
const IFunction* NormLogFunction();
const IFunction* NormExp1Function();
const IFunction* NormLog1Function();
const IFunction* NormExp2Function();
const IFunction* NormLog2Function();
const IFunction* NormExp3Function();
const IFunction* NormLog3Function();
const IFunction* ExpFunction();
const IFunction* LogFunction();
const IFunction* TodBFunction();
const IFunction* FromdBFunction();
const IFunction* CosFunction();
const IFunction* SinFunction();
const IFunction* TanFunction();
const IFunction* CoshFunction();
const IFunction* SinhFunction();
const IFunction* TanhFunction();
const IFunction* FloorFunction();
const IFunction* CeilFunction();
const IFunction* RoundFunction();
const IFunction* AbsFunction();
const IFunction* NotFunction();

// Same terms as the unary accessors, with two arguments to Evaluate: PowerFunction()->Evaluate(2,
// 3) calls Power(2, 3).
const IBinaryFunction* AverageFunction();
const IBinaryFunction* MaxFunction();
const IBinaryFunction* MinFunction();
const IBinaryFunction* SumFunction();
const IBinaryFunction* DifferenceFunction();
const IBinaryFunction* ProductFunction();
const IBinaryFunction* PowerFunction();
const IBinaryFunction* DivisionFunction();
const IBinaryFunction* ModuleFunction();
const IBinaryFunction* DistanceFunction();
const IBinaryFunction* EqualityFunction();
const IBinaryFunction* NotEqualFunction();
const IBinaryFunction* LowerThanFunction();
const IBinaryFunction* LowerThanEqualFunction();
const IBinaryFunction* GreaterThanFunction();
const IBinaryFunction* GreaterThanEqualFunction();
const IBinaryFunction* AndFunction();
const IBinaryFunction* OrFunction();
// One letter away from ModuleFunction and of the same type, so a mix-up compiles without
// complaint.
const IBinaryFunction* ModuloFunction();
const IBinaryFunction* XFunction();
const IBinaryFunction* YFunction();

} // namespace Pellit::Math::FunctionsLibrary
