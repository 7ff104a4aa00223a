/*
 * Turns formula text into constants, functions of one or two variables, or versions of these with
 * named parameters. Each entry point makes a local builder, gives it the variable names and lets
 * it parse, so the names have to be set before Parse.
 */
#include "Common/Pellit/SkinEngine/Formula.h"

#include "Common/Pellit/SkinEngine/FormulaBuilder.h"

#include <memory>

namespace Pellit::AppEngine {

namespace {

// Fills a new parametrized function through builder; null (and nothing kept) when the text fails.
template <class I, class Builder>
Math::TIParametrizedFunction<I>* ParseParametrized(Builder& builder, const char* formula)
{
    // The builder records each unknown name in this object while it parses, so it must be attached
    // before Parse; without it, unknown names fail. On failure the unique_ptr drops it together
    // with the references gathered so far.
    auto parametrized = std::make_unique<TParametrizedFunction<I>>();
    builder.SetParametrizedFunction(parametrized.get());
    I* function = builder.Parse(formula);
    if (function == nullptr)
        return nullptr;
    parametrized->SetFunction(function);
    return parametrized.release();
}

} // namespace

Math::IConstant* ParseConstantFormula(const char* formula)
{
    CConstantFormulaBuilder builder;
    return builder.Parse(formula);
}

Math::IFunction* ParseFunctionFormula(const char* formula, const char* variable)
{
    CFunctionFormulaBuilder builder;
    builder.SetVariableName(variable);
    return builder.Parse(formula);
}

Math::IBinaryFunction* ParseBinaryFunctionFormula(const char* formula, const char* x, const char* y)
{
    CBinaryFunctionFormulaBuilder builder;
    builder.SetVariableNames(x, y);
    return builder.Parse(formula);
}

Math::TIParametrizedFunction<Math::IConstant>* ParseParametrizedConstantFormula(const char* formula)
{
    // With no variable to set, every identifier except pi becomes a parameter.
    TParametrizedFunctionFormulaBuilder<Math::IConstant> builder;
    return ParseParametrized<Math::IConstant>(builder, formula);
}

Math::TIParametrizedFunction<Math::IFunction>* ParseParametrizedFunctionFormula(const char* formula,
                                                                                const char* variable)
{
    CParametrizedFunctionFormulaBuilder builder;
    // An identifier equal to variable is the argument of the function; other names except pi
    // become parameters.
    builder.SetVariableName(variable);
    return ParseParametrized<Math::IFunction>(builder, formula);
}

Math::TIParametrizedFunction<Math::IBinaryFunction>*
ParseParametrizedBinaryFunctionFormula(const char* formula, const char* x, const char* y)
{
    CParametrizedBinaryFunctionFormulaBuilder builder;
    builder.SetVariableNames(x, y);
    return ParseParametrized<Math::IBinaryFunction>(builder, formula);
}

} // namespace Pellit::AppEngine
