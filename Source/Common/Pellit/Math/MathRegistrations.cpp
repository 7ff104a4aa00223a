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
template struct TStaticFactory<CConstantFunction, IFunction>;
template struct TStaticFactory<TFunctionsOperation<&FL::Sum>, IFunction>;
template struct TStaticFactory<TFunctionsOperation<&FL::Difference>, IFunction>;
template struct TStaticFactory<TFunctionsOperation<&FL::Division>, IFunction>;
template struct TStaticFactory<TFunctionsOperation<&FL::Product>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Abs>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Ceil>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Cos>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Cosh>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Exp>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Floor>, IFunction>;
template struct TStaticFactory<TFunction<&FL::FromdB>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Identity>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Log>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Negate>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormExp1>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormExp2>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormExp3>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormExp>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormLog1>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormLog2>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormLog3>, IFunction>;
template struct TStaticFactory<TFunction<&FL::NormLog>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Not>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Round>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Sin>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Sinh>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Square>, IFunction>;
template struct TStaticFactory<TFunction<&FL::SquareRoot>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Tan>, IFunction>;
template struct TStaticFactory<TFunction<&FL::Tanh>, IFunction>;
template struct TStaticFactory<TFunction<&FL::TodB>, IFunction>;
template struct TStaticFactory<CSweptValues, IFunction>;
template struct TStaticFactory<CFunctionsCombination, IFunction>;
template struct TStaticFactory<CFunctionsComposition, IFunction>;
template struct TStaticFactory<CFunctionProxy, IFunction>;
template struct TStaticFactory<TCircularLUTFunction<CFloatSplineTable>, IFunction>;
template struct TStaticFactory<TCircularLUTFunction<CFloatLinearTable>, IFunction>;
template struct TStaticFactory<TCircularLUTFunction<CFloatNearestTable>, IFunction>;
template struct TStaticFactory<TCircularLUTFunction<CDoubleSplineTable>, IFunction>;
template struct TStaticFactory<TDeprecatedCircularLUTFunction<CFloatSplineTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CFloatSplineTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CFloatLinearTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CFloatNearestTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CDoubleSplineTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CDoubleLinearTable>, IFunction>;
template struct TStaticFactory<TLUTFunction<CDoubleNearestTable>, IFunction>;

// Created as IBinaryFunction.
template struct TStaticFactory<CConstantBinaryFunction, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::And>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Average>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Difference>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Distance>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Division>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Equality>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::GreaterThan>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::GreaterThanEqual>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::LowerThan>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::LowerThanEqual>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Max>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Min>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Module>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Modulo>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::NotEqual>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Or>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Power>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Product>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Sum>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::X>, IBinaryFunction>;
template struct TStaticFactory<TBinaryFunction<&FL::Y>, IBinaryFunction>;
template struct TStaticFactory<CSweptCurvesFunction, IBinaryFunction>;
template struct TStaticFactory<CBinaryFunctionsCombination, IBinaryFunction>;
template struct TStaticFactory<CBinaryFunctionComposition, IBinaryFunction>;
template struct TStaticFactory<CBinaryFunctionProxy, IBinaryFunction>;

// Created as IConstant.
template struct TStaticFactory<CConstant, IConstant>;
template struct TStaticFactory<CConstantsCombination, IConstant>;
template struct TStaticFactory<CConstantComposition, IConstant>;

} // namespace Pellit::Runtime

PELLIT_REGISTRATIONS_ANCHOR(ZMMath)
