/*
 * Instantiates TStaticFactory explicitly for each concrete math class together with the interface
 * it is created through. No code here is called by name: an explicit instantiation makes the
 * compiler emit the members of the template, static ones included, in this object file. The lines
 * form three groups, for IFunction, IBinaryFunction and IConstant, and the anchor at the end keeps
 * the object file in the link. A class that is added to the library needs its own line in the
 * group of its interface.
 */
#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionProxy.h"
#include "Common/Pellit/Math/FunctionsCombination.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/LUTFunction.h"
#include "Common/Pellit/Math/SweptValues.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of every creatable class of the math library, one per (class, interface).
// The linker keeps this file through the anchor named in CMakeLists.txt.

namespace Pellit::Runtime {

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;

// Created as IFunction.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CConstantFunction, IFunction>;
// These instantiations stand in Pellit::Runtime because the language wants an explicit
// instantiation inside a namespace that encloses the template. The function pointer is part of the
// type, so the four operations are four unrelated classes. The same four functions appear again
// below in TBinaryFunction, where they make classes of the other interface.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunctionsOperation<&FL::Sum>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunctionsOperation<&FL::Difference>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunctionsOperation<&FL::Division>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunctionsOperation<&FL::Product>, IFunction>;
// One line per library function: TFunction takes the function's address as a template argument, so
// Abs and Ceil give distinct types and neither line covers the other. A pair may be listed only
// once, as a program must not contain two explicit instantiation definitions of the same
// specialization.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Abs>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Ceil>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Cos>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Cosh>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Exp>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Floor>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::FromdB>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Identity>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Log>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Negate>, IFunction>;
// The NormExp and NormLog functions come in four matching pairs, plain and numbered 1 to 3.
// GetResponseFunctions selects among the same names, together with Square, SquareRoot and
// Identity.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormExp1>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormExp2>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormExp3>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormExp>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormLog1>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormLog2>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormLog3>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::NormLog>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Not>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Round>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Sin>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Sinh>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Square>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::SquareRoot>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Tan>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::Tanh>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TFunction<&FL::TodB>, IFunction>;
// The ring of plain numbers takes one argument, the relative time, and so belongs to this group.
// Its counterpart that holds whole curves takes two and is listed under IBinaryFunction.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CSweptValues, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CFunctionsCombination, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CFunctionsComposition, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CFunctionProxy, IFunction>;
// The table type is a template argument too, so each combination of wrapper and table needs its
// own line. The circular wrapper is listed for the three float tables and the double spline table,
// the deprecated one for the float spline table alone.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TCircularLUTFunction<CFloatSplineTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TCircularLUTFunction<CFloatLinearTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TCircularLUTFunction<CFloatNearestTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TCircularLUTFunction<CDoubleSplineTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TDeprecatedCircularLUTFunction<CFloatSplineTable>, IFunction>;
// The plain wrapper is listed for all six tables: spline, linear and nearest, each in float and
// double.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CFloatSplineTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CFloatLinearTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CFloatNearestTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CDoubleSplineTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CDoubleLinearTable>, IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TLUTFunction<CDoubleNearestTable>, IFunction>;

// Created as IBinaryFunction.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CConstantBinaryFunction, IBinaryFunction>;
// The second template argument is now IBinaryFunction. Difference, Division, Product and Sum are
// also used by TFunctionsOperation above, yet there is no clash, because both the class and the
// interface differ.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::And>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Average>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Difference>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Distance>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Division>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Equality>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::GreaterThan>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::GreaterThanEqual>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::LowerThan>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::LowerThanEqual>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Max>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Min>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Module>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Modulo>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::NotEqual>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Or>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Power>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Product>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Sum>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::X>, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<TBinaryFunction<&FL::Y>, IBinaryFunction>;
// Starts with a flat default curve of 0.0. Its DeSerialize reads the stored curves and the default
// as IFunction objects, so the classes of those curves belong in the first group, not in this one.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CSweptCurvesFunction, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CBinaryFunctionsCombination, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CBinaryFunctionComposition, IBinaryFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CBinaryFunctionProxy, IBinaryFunction>;

// Created as IConstant.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CConstant, IConstant>;
// Combination and composition exist for all three interfaces, each time as a separate class.
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CConstantsCombination, IConstant>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CConstantComposition, IConstant>;

} // namespace Pellit::Runtime

// A linker takes an object file out of a static library only when something refers to one of its
// symbols, and nothing else names these instantiations. The argument is therefore part of the
// build setup and has to change together with the name in CMakeLists.txt.
PELLIT_REGISTRATIONS_ANCHOR(ZMMath)
