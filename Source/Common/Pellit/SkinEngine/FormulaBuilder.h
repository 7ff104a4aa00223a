#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/SkinEngine/ParametrizedFunction.h"

#include <cstdint>

#include "Common/Pellit/SkinEngine/FormulaRecognizer.h"

namespace Pellit::AppEngine {

// Token types the tree nodes carry (the grammar's token vocabulary).
namespace FormulaToken {
enum : int32_t
{
    PARAM = 4,
    NEGATE = 5,
    STRING = 6,
    OR = 7,
    AND = 8,
    EQUALS = 9,
    NOTEQUALS = 10,
    LTH = 11,
    LTEQ = 12,
    GT = 13,
    GTEQ = 14,
    PLUS = 15,
    MINUS = 16,
    MULT = 17,
    DIV = 18,
    MOD = 19,
    POW = 20,
    NOT = 21,
    INTEGER = 22,
    FLOAT = 23,
    DATETIME = 24,
    BOOLEAN = 25,
    IDENT = 26
};
}

// Walks a formula tree into a Math object of kind I (IConstant, IFunction or IBinaryFunction) that
// computes the formula at every evaluation. Lives on the stack of one entry operation, on the calling
// thread; every failure is a null result.
template <class I>
class TLocalFormulaBuilder
{
public:
    // Parses text and, when the parse reported no syntax error, walks its tree. A new object owned by
    // the caller, or null.
    I* Parse(const char* text);
    I* BuildNode(FormulaNode* node);
    // Takes ownership of op in every case.
    I* BuildBinary(FormulaNode* node, Math::IBinaryFunction* op);
    I* BuildCall(FormulaNode* node);

    // Deeper trees are refused: building, evaluating and destroying them recurse once per level.
    static constexpr int32_t MaxDepth = 1000;

protected:
    TLocalFormulaBuilder() = default;
    ~TLocalFormulaBuilder() = default;

    // A PARAM node.
    virtual I* BuildIdentifier(FormulaNode* node);
    // Takes ownership of op in every case.
    virtual I* BuildUnary(FormulaNode* node, Math::IFunction* op);
    virtual I* BuildCall1(FormulaNode* node);
    virtual I* BuildCall2(FormulaNode* node);
    virtual I* BuildCall3(FormulaNode* node);

    static I* NewConstant(double value);
    static int32_t NodeType(FormulaNode* node);
    // The node's text, or null.
    static const char* NodeText(FormulaNode* node);
    static int32_t ChildCount(FormulaNode* node);
    static FormulaNode* Child(FormulaNode* node, int32_t index);
    // The text of a PARAM node's only child, or null.
    static const char* IdentifierText(FormulaNode* node);

private:
    int32_t depth = 0;
};

class CConstantFormulaBuilder : public TLocalFormulaBuilder<Math::IConstant>
{
protected:
    Math::IConstant* BuildIdentifier(FormulaNode* node) override;
};

class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Math::IFunction>
{
public:
    void SetVariableName(const char* name) { variableName = name != nullptr ? name : ""; }

protected:
    Math::IFunction* BuildIdentifier(FormulaNode* node) override;

    Core::CCharString variableName;
};

class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Math::IBinaryFunction>
{
public:
    void SetVariableNames(const char* x, const char* y)
    {
        xName = x != nullptr ? x : "";
        yName = y != nullptr ? y : "";
    }

protected:
    Math::IBinaryFunction* BuildIdentifier(FormulaNode* node) override;

    Core::CCharString xName;
    Core::CCharString yName;
};

// The plain builder of kind I that a parametrized builder extends.
template <class I>
struct TPlainFormulaBuilder;
template <>
struct TPlainFormulaBuilder<Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// What the plain builder does not know becomes a reference recorded in the parametrized function:
// identifiers are parameters, unknown one-argument calls curves and unknown two-argument calls surfaces.
template <class I>
class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<I>::Type
{
public:
    // Borrowed; must outlive the build.
    void SetParametrizedFunction(TParametrizedFunction<I>* function) noexcept { parametrized = function; }

protected:
    I* BuildIdentifier(FormulaNode* node) override;
    I* BuildCall1(FormulaNode* node) override;
    I* BuildCall2(FormulaNode* node) override;

    TParametrizedFunction<I>* parametrized = nullptr;
};

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Math::IFunction>
{};

class CParametrizedBinaryFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>
{};

extern template class TLocalFormulaBuilder<Math::IConstant>;
extern template class TLocalFormulaBuilder<Math::IFunction>;
extern template class TLocalFormulaBuilder<Math::IBinaryFunction>;
extern template class TParametrizedFunctionFormulaBuilder<Math::IConstant>;
extern template class TParametrizedFunctionFormulaBuilder<Math::IFunction>;
extern template class TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>;

} // namespace Pellit::AppEngine
