/*
 * Hands out one shared, read-only object per named maths function, so that callers can pass a
 * plain function around behind the IFunction or IBinaryFunction interface. Every accessor has the
 * same shape: a static built on the first call, whose address is returned. The template argument
 * picks both the function that Evaluate runs and, through the header's specialisations, the id
 * that GetClassID reports. The accessors share no state and need no order of calls; an instance
 * nobody asks for is never built.
 */
#include "Common/Pellit/Math/LibraryFunction.h"

// Function-local statics: the first call may come from any thread, and the language makes it safe.
namespace Pellit::Math::FunctionsLibrary {

const IFunction* IdentityFunction()
{
    // The bare name resolves inside FunctionsLibrary first, so this is the very function the
    // header's id specialisation is keyed on.
    static const TFunction<&Identity> instance;
    // IFunction is a virtual base of TFunction, so this conversion may adjust the address, and
    // static_cast cannot turn the result back into a TFunction.
    return &instance;
}

const IFunction* NegateFunction()
{
    // Statics are destroyed in reverse order of completion. An instance first requested inside
    // another static object's constructor therefore outlives that object; one first requested
    // later does not.
    static const TFunction<&Negate> instance;
    return &instance;
}

const IFunction* SquareFunction()
{
    static const TFunction<&Square> instance;
    return &instance;
}

// No domain check is made on the way in: Evaluate(-1) reaches SquareRoot(-1) as it is, and the
// result comes back untouched.
const IFunction* SquareRootFunction()
{
    static const TFunction<&SquareRoot> instance;
    return &instance;
}

// The NormExp and NormLog variants are separate functions with separate types and id constants, so
// exchanging one for another also changes what gets stored.
const IFunction* NormExpFunction()
{
    static const TFunction<&NormExp> instance;
    return &instance;
}

const IFunction* NormLogFunction()
{
    static const TFunction<&NormLog> instance;
    return &instance;
}

const IFunction* NormExp1Function()
{
    static const TFunction<&NormExp1> instance;
    return &instance;
}

const IFunction* NormLog1Function()
{
    static const TFunction<&NormLog1> instance;
    return &instance;
}

const IFunction* NormExp2Function()
{
    static const TFunction<&NormExp2> instance;
    return &instance;
}

const IFunction* NormLog2Function()
{
    static const TFunction<&NormLog2> instance;
    return &instance;
}

const IFunction* NormExp3Function()
{
    static const TFunction<&NormExp3> instance;
    return &instance;
}

const IFunction* NormLog3Function()
{
    static const TFunction<&NormLog3> instance;
    return &instance;
}

const IFunction* ExpFunction()
{
    static const TFunction<&Exp> instance;
    return &instance;
}

const IFunction* LogFunction()
{
    static const TFunction<&Log> instance;
    return &instance;
}

const IFunction* TodBFunction()
{
    static const TFunction<&TodB> instance;
    return &instance;
}

const IFunction* FromdBFunction()
{
    static const TFunction<&FromdB> instance;
    return &instance;
}

const IFunction* CosFunction()
{
    static const TFunction<&Cos> instance;
    return &instance;
}

const IFunction* SinFunction()
{
    static const TFunction<&Sin> instance;
    return &instance;
}

const IFunction* TanFunction()
{
    static const TFunction<&Tan> instance;
    return &instance;
}

const IFunction* CoshFunction()
{
    static const TFunction<&Cosh> instance;
    return &instance;
}

const IFunction* SinhFunction()
{
    static const TFunction<&Sinh> instance;
    return &instance;
}

const IFunction* TanhFunction()
{
    static const TFunction<&Tanh> instance;
    return &instance;
}

const IFunction* FloorFunction()
{
    static const TFunction<&Floor> instance;
    return &instance;
}

const IFunction* CeilFunction()
{
    static const TFunction<&Ceil> instance;
    return &instance;
}

const IFunction* RoundFunction()
{
    static const TFunction<&Round> instance;
    return &instance;
}

const IFunction* AbsFunction()
{
    static const TFunction<&Abs> instance;
    return &instance;
}

const IFunction* NotFunction()
{
    static const TFunction<&Not> instance;
    return &instance;
}

// Two-argument functions start here. Their signature does not fit the parameter of TFunction, so
// picking the wrong wrapper fails to compile.
const IBinaryFunction* AverageFunction()
{
    static const TBinaryFunction<&Average> instance;
    return &instance;
}

const IBinaryFunction* MaxFunction()
{
    static const TBinaryFunction<&Max> instance;
    return &instance;
}

const IBinaryFunction* MinFunction()
{
    static const TBinaryFunction<&Min> instance;
    return &instance;
}

const IBinaryFunction* SumFunction()
{
    static const TBinaryFunction<&Sum> instance;
    return &instance;
}

const IBinaryFunction* DifferenceFunction()
{
    static const TBinaryFunction<&Difference> instance;
    return &instance;
}

const IBinaryFunction* ProductFunction()
{
    static const TBinaryFunction<&Product> instance;
    return &instance;
}

const IBinaryFunction* PowerFunction()
{
    static const TBinaryFunction<&Power> instance;
    return &instance;
}

const IBinaryFunction* DivisionFunction()
{
    static const TBinaryFunction<&Division> instance;
    return &instance;
}

// Not the same as ModuloFunction below, which wraps another function under another id constant.
const IBinaryFunction* ModuleFunction()
{
    static const TBinaryFunction<&Module> instance;
    return &instance;
}

const IBinaryFunction* DistanceFunction()
{
    static const TBinaryFunction<&Distance> instance;
    return &instance;
}

// The comparisons answer with a double, not a bool, because TBinaryFunction accepts only functions
// that return double.
const IBinaryFunction* EqualityFunction()
{
    static const TBinaryFunction<&Equality> instance;
    return &instance;
}

const IBinaryFunction* NotEqualFunction()
{
    static const TBinaryFunction<&NotEqual> instance;
    return &instance;
}

const IBinaryFunction* LowerThanFunction()
{
    static const TBinaryFunction<&LowerThan> instance;
    return &instance;
}

const IBinaryFunction* LowerThanEqualFunction()
{
    static const TBinaryFunction<&LowerThanEqual> instance;
    return &instance;
}

const IBinaryFunction* GreaterThanFunction()
{
    static const TBinaryFunction<&GreaterThan> instance;
    return &instance;
}

const IBinaryFunction* GreaterThanEqualFunction()
{
    static const TBinaryFunction<&GreaterThanEqual> instance;
    return &instance;
}

// Both arguments are already computed when And is called, so the second one is not skipped as it
// is with the built-in operator.
const IBinaryFunction* AndFunction()
{
    static const TBinaryFunction<&And> instance;
    return &instance;
}

const IBinaryFunction* OrFunction()
{
    static const TBinaryFunction<&Or> instance;
    return &instance;
}

const IBinaryFunction* ModuloFunction()
{
    static const TBinaryFunction<&Modulo> instance;
    return &instance;
}

const IBinaryFunction* XFunction()
{
    static const TBinaryFunction<&X> instance;
    return &instance;
}

const IBinaryFunction* YFunction()
{
    static const TBinaryFunction<&Y> instance;
    return &instance;
}

} // namespace Pellit::Math::FunctionsLibrary
