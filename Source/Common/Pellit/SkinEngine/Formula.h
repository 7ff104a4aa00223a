#pragma once

#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/SkinEngine/ParametrizedFunction.h"

// The formula entry operations. Each builds a new object owned by the caller, or null when the text does
// not parse or does not build. Any thread: nothing is shared between calls. A null name is the empty
// name, which no identifier matches.
namespace Pellit::AppEngine {

Math::IConstant* ParseConstantFormula(const char* formula);
Math::IFunction* ParseFunctionFormula(const char* formula, const char* variable);
Math::IBinaryFunction* ParseBinaryFunctionFormula(const char* formula, const char* x, const char* y);
Math::TIParametrizedFunction<Math::IConstant>* ParseParametrizedConstantFormula(const char* formula);
Math::TIParametrizedFunction<Math::IFunction>* ParseParametrizedFunctionFormula(const char* formula,
                                                                                const char* variable);
Math::TIParametrizedFunction<Math::IBinaryFunction>*
ParseParametrizedBinaryFunctionFormula(const char* formula, const char* x, const char* y);

} // namespace Pellit::AppEngine
