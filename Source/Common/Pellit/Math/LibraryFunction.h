#pragma once

#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"

namespace Pellit::Math {

using UnaryLibraryFunction = double (*)(double);
using BinaryLibraryFunction = double (*)(double, double);

// Class id of the library object over each named function; stored data names the function by it.
template <UnaryLibraryFunction F>
inline constexpr const char* LibraryFunctionClassId = nullptr;
template <BinaryLibraryFunction F>
inline constexpr const char* LibraryBinaryFunctionClassId = nullptr;

// A named function of one variable as a stateless IFunction. Any number of threads may evaluate it.
template <UnaryLibraryFunction F>
class TFunction : public virtual IFunction
{
public:
    static constexpr const char* ClassId = LibraryFunctionClassId<F>;
    static_assert(LibraryFunctionClassId<F> != nullptr, "every library object has a class id");

    TFunction() = default;
    TFunction(const TFunction&) = default;

    double Evaluate(double x) const override { return F(x); }
    IFunction* Clone() const override { return new TFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

// The two-variable twin; its interface is a plain base, so the object is its IBinaryFunction.
template <BinaryLibraryFunction F>
class TBinaryFunction : public IBinaryFunction
{
public:
    static constexpr const char* ClassId = LibraryBinaryFunctionClassId<F>;
    static_assert(LibraryBinaryFunctionClassId<F> != nullptr, "every library object has a class id");

    TBinaryFunction() = default;
    TBinaryFunction(const TBinaryFunction&) = default;

    double Evaluate(double x, double y) const override { return F(x, y); }
    IBinaryFunction* Clone() const override { return new TBinaryFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Identity> = Runtime::ClassIds::Function_Identity;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Negate> = Runtime::ClassIds::Function_Negate;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Square> = Runtime::ClassIds::Function_Square;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::SquareRoot> = Runtime::ClassIds::Function_SquareRoot;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Exp> = Runtime::ClassIds::Function_Exp;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Log> = Runtime::ClassIds::Function_Log;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormExp> = Runtime::ClassIds::Function_NormExp;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormLog> = Runtime::ClassIds::Function_NormLog;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormExp1> = Runtime::ClassIds::Function_NormExp1;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormLog1> = Runtime::ClassIds::Function_NormLog1;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormExp2> = Runtime::ClassIds::Function_NormExp2;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormLog2> = Runtime::ClassIds::Function_NormLog2;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormExp3> = Runtime::ClassIds::Function_NormExp3;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::NormLog3> = Runtime::ClassIds::Function_NormLog3;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::TodB> = Runtime::ClassIds::Function_TodB;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::FromdB> = Runtime::ClassIds::Function_FromdB;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Sin> = Runtime::ClassIds::Function_Sin;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Cos> = Runtime::ClassIds::Function_Cos;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Tan> = Runtime::ClassIds::Function_Tan;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Sinh> = Runtime::ClassIds::Function_Sinh;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Cosh> = Runtime::ClassIds::Function_Cosh;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Tanh> = Runtime::ClassIds::Function_Tanh;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Floor> = Runtime::ClassIds::Function_Floor;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Ceil> = Runtime::ClassIds::Function_Ceil;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Round> = Runtime::ClassIds::Function_Round;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Abs> = Runtime::ClassIds::Function_Abs;
template <> inline constexpr const char* LibraryFunctionClassId<&FunctionsLibrary::Not> = Runtime::ClassIds::Function_Not;

template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Average> = Runtime::ClassIds::BinaryFunction_Average;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Max> = Runtime::ClassIds::BinaryFunction_Max;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Min> = Runtime::ClassIds::BinaryFunction_Min;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Sum> = Runtime::ClassIds::BinaryFunction_Sum;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Difference> = Runtime::ClassIds::BinaryFunction_Difference;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Product> = Runtime::ClassIds::BinaryFunction_Product;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Power> = Runtime::ClassIds::BinaryFunction_Power;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Division> = Runtime::ClassIds::BinaryFunction_Division;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Module> = Runtime::ClassIds::BinaryFunction_Module;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Distance> = Runtime::ClassIds::BinaryFunction_Distance;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Equality> = Runtime::ClassIds::BinaryFunction_Equality;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::NotEqual> = Runtime::ClassIds::BinaryFunction_NotEqual;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::LowerThan> = Runtime::ClassIds::BinaryFunction_LowerThan;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::LowerThanEqual> = Runtime::ClassIds::BinaryFunction_LowerThanEqual;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::GreaterThan> = Runtime::ClassIds::BinaryFunction_GreaterThan;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::GreaterThanEqual> = Runtime::ClassIds::BinaryFunction_GreaterThanEqual;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::And> = Runtime::ClassIds::BinaryFunction_And;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Or> = Runtime::ClassIds::BinaryFunction_Or;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Modulo> = Runtime::ClassIds::BinaryFunction_Modulo;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::X> = Runtime::ClassIds::BinaryFunction_X;
template <> inline constexpr const char* LibraryBinaryFunctionClassId<&FunctionsLibrary::Y> = Runtime::ClassIds::BinaryFunction_Y;

} // namespace Pellit::Math

// Process-wide shared instances, made on first use (from any thread) and destroyed at unload. Holders
// keep them as shared, never owned: never destroy one.
namespace Pellit::Math::FunctionsLibrary {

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
const IBinaryFunction* ModuloFunction();
const IBinaryFunction* XFunction();
const IBinaryFunction* YFunction();

} // namespace Pellit::Math::FunctionsLibrary
