/*
 * Walks the syntax tree of a formula and builds the matching tree of math objects, for constants,
 * functions of one variable and functions of two. Parse runs the recognizer, BuildNode picks a
 * build method by token type, and that method builds the children through BuildNode again before
 * TKind joins them. Derived builders differ in how they read identifiers, and the parametrized
 * ones also in calls with one or two arguments. A null from any node makes its parents null as
 * well, so a formula is built whole or not at all.
 */
#include "Common/Pellit/SkinEngine/FormulaBuilder.h"

#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionsCombination.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "Common/Pellit/Math/LibraryFunction.h"

#include "Common/Pellit/SkinEngine/FormulaRecognizer.h"

#include <antlr3.h>

#include <cstring>
#include <memory>

namespace Pellit::AppEngine {

namespace FL = Math::FunctionsLibrary;

namespace {

// Matches the exact, case-sensitive name. The result is the library's own object, so callers clone
// it before giving it to a node that will own it.
const Math::IFunction* UnaryLibraryFunction(const char* name)
{
    struct Entry
    {
        const char* name;
        const Math::IFunction* (*get)();
    };
    static constexpr Entry entries[] = {
        {"exp", FL::ExpFunction},     {"log", FL::LogFunction},   {"cosh", FL::CoshFunction},
        {"sinh", FL::SinhFunction},   {"tanh", FL::TanhFunction}, {"sqrt", FL::SquareRootFunction},
        {"cos", FL::CosFunction},     {"sin", FL::SinFunction},   {"tan", FL::TanFunction},
        {"floor", FL::FloorFunction}, {"ceil", FL::CeilFunction}, {"round", FL::RoundFunction},
        {"abs", FL::AbsFunction},
    };
    if (name == nullptr)
        return nullptr;
    for (const Entry& e : entries) {
        if (std::strcmp(e.name, name) == 0)
            return e.get();
    }
    return nullptr;
}

const Math::IBinaryFunction* BinaryLibraryFunction(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "min") == 0)
        return FL::MinFunction();
    if (std::strcmp(name, "max") == 0)
        return FL::MaxFunction();
    return nullptr;
}

// Covers the two-operand tokens only; BuildNode handles NEGATE and NOT itself. The null for any
// other token is what makes BuildNode reject it.
const Math::IBinaryFunction* OperatorFunction(int32_t type)
{
    switch (type) {
    case FormulaToken::OR:
        return FL::OrFunction();
    case FormulaToken::AND:
        return FL::AndFunction();
    case FormulaToken::EQUALS:
        return FL::EqualityFunction();
    case FormulaToken::NOTEQUALS:
        return FL::NotEqualFunction();
    case FormulaToken::LTH:
        return FL::LowerThanFunction();
    case FormulaToken::LTEQ:
        return FL::LowerThanEqualFunction();
    case FormulaToken::GT:
        return FL::GreaterThanFunction();
    case FormulaToken::GTEQ:
        return FL::GreaterThanEqualFunction();
    case FormulaToken::PLUS:
        return FL::SumFunction();
    case FormulaToken::MINUS:
        return FL::DifferenceFunction();
    case FormulaToken::MULT:
        return FL::ProductFunction();
    case FormulaToken::DIV:
        return FL::DivisionFunction();
    case FormulaToken::MOD:
        return FL::ModuloFunction();
    case FormulaToken::POW:
        return FL::PowerFunction();
    default:
        return nullptr;
    }
}

// What each result kind builds from its parts; every made object owns what it is given.
template <class I>
struct TKind;

template <>
struct TKind<Math::IConstant>
{
    static Math::IConstant* Constant(double v) { return new Math::CConstant(v); }
    static Math::IConstant* Unary(Math::IFunction* op, Math::IConstant* child)
    {
        return new Math::CConstantComposition(op, child, 1);
    }
    static Math::IConstant* Binary(Math::IConstant* l, Math::IConstant* r, Math::IBinaryFunction* op)
    {
        return new Math::CConstantsCombination(l, r, op, 1);
    }
};

template <>
struct TKind<Math::IFunction>
{
    static Math::IFunction* Constant(double v) { return new Math::CConstantFunction(v); }
    static Math::IFunction* Unary(Math::IFunction* op, Math::IFunction* child)
    {
        auto* chain = new Math::CFunctionsComposition(2, 1);
        // The inner function takes slot 0 and the outer one slot 1: for sin(x + 1), the sum comes
        // first and the sine second.
        chain->SetFunction(0, child);
        chain->SetFunction(1, op);
        return chain;
    }
    static Math::IFunction* Binary(Math::IFunction* l, Math::IFunction* r, Math::IBinaryFunction* op)
    {
        return new Math::CFunctionsCombination(l, r, op, 1);
    }
};

template <>
struct TKind<Math::IBinaryFunction>
{
    static Math::IBinaryFunction* Constant(double v) { return new Math::CConstantBinaryFunction(v); }
    static Math::IBinaryFunction* Unary(Math::IFunction* op, Math::IBinaryFunction* child)
    {
        return new Math::CBinaryFunctionComposition(op, child, 1);
    }
    static Math::IBinaryFunction* Binary(Math::IBinaryFunction* l, Math::IBinaryFunction* r, Math::IBinaryFunction* op)
    {
        return new Math::CBinaryFunctionsCombination(l, r, op, 1);
    }
};

constexpr double Pi = 3.141592653589793;

bool IsPi(const char* text) { return text != nullptr && std::strcmp(text, "pi") == 0; }

} // namespace

// Any exception, from the recognizer or from the build, ends as null; the parts built so far are
// held by unique_ptrs and freed on the way out. The recognizer must stay alive until BuildNode
// returns, because the nodes are read from it.
template <class I>
I* TLocalFormulaBuilder<I>::Parse(const char* text)
{
    try {
        CFormulaRecognizer recognizer(text);
        if (recognizer.GetTree() == nullptr)
            return nullptr;
        depth = 0;
        return BuildNode(recognizer.GetTree());
    } catch (...) {
        return nullptr;
    }
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildNode(FormulaNode* node)
{
    // Limits the recursion, and with it the stack that a deeply nested text can use. A node found
    // at MaxDepth fails, and so does the whole formula.
    if (node == nullptr || depth >= MaxDepth)
        return nullptr;
    // Lowers the count on every return path, so siblings are checked at the same depth: in 1 + 2
    // the sum is checked at depth 0 and both numbers at depth 1.
    struct DepthGuard
    {
        int32_t& d;
        explicit DepthGuard(int32_t& d) : d(d) { ++d; }
        ~DepthGuard() { --d; }
    } guard(depth);

    const int32_t type = NodeType(node);
    switch (type) {
    case FormulaToken::PARAM:
        return BuildIdentifier(node);
    case FormulaToken::NEGATE:
        return BuildUnary(node, FL::NegateFunction()->Clone());
    case FormulaToken::NOT:
        return BuildUnary(node, FL::NotFunction()->Clone());
    case FormulaToken::INTEGER:
    // Integers and floats both become a double; text that does not convert rejects the formula.
    case FormulaToken::FLOAT: {
        const char* text = NodeText(node);
        double value = 0.0;
        if (text == nullptr || !Core::CCharString(text).ToDouble(&value))
            return nullptr;
        return NewConstant(value);
    }
    // Truth values are plain numbers here, so they can be mixed with arithmetic.
    case FormulaToken::BOOLEAN: {
        const char* text = NodeText(node);
        if (text != nullptr && std::strcmp(text, "true") == 0)
            return NewConstant(1.0);
        if (text != nullptr && std::strcmp(text, "false") == 0)
            return NewConstant(0.0);
        return nullptr;
    }
    // An IDENT node is a call: its text is the function name and its children are the arguments. A
    // plain name arrives as PARAM instead, with the name in its child.
    case FormulaToken::IDENT:
        return BuildCall(node);
    default:
        if (const Math::IBinaryFunction* op = OperatorFunction(type))
            return BuildBinary(node, op->Clone());
        return nullptr; // strings, dates and anything outside the vocabulary
    }
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildBinary(FormulaNode* node, Math::IBinaryFunction* op)
{
    // Owned from the first line, so each early return frees the operator; callers hand over a
    // fresh clone or proxy and must not use it after a failure.
    std::unique_ptr<Math::IBinaryFunction> ownedOp(op);
    if (op == nullptr || ChildCount(node) != 2)
        return nullptr;
    std::unique_ptr<I> left(BuildNode(Child(node, 0)));
    if (!left)
        return nullptr;
    std::unique_ptr<I> right(BuildNode(Child(node, 1)));
    if (!right)
        return nullptr;
    I* result = TKind<I>::Binary(left.get(), right.get(), ownedOp.get());
    // Released only once the combination exists: if its allocation throws, the unique_ptrs still
    // free all three parts.
    left.release();
    right.release();
    ownedOp.release();
    return result;
}

// Follows the ownership rules of BuildBinary, for one operand: op is consumed whether or not the
// build succeeds.
template <class I>
I* TLocalFormulaBuilder<I>::BuildUnary(FormulaNode* node, Math::IFunction* op)
{
    std::unique_ptr<Math::IFunction> ownedOp(op);
    if (op == nullptr || ChildCount(node) != 1)
        return nullptr;
    std::unique_ptr<I> child(BuildNode(Child(node, 0)));
    if (!child)
        return nullptr;
    I* result = TKind<I>::Unary(ownedOp.get(), child.get());
    child.release();
    ownedOp.release();
    return result;
}

// Only the number of arguments decides here; the name is looked up in the method chosen. A call
// without arguments or with more than three fails.
template <class I>
I* TLocalFormulaBuilder<I>::BuildCall(FormulaNode* node)
{
    switch (ChildCount(node)) {
    case 1:
        return BuildCall1(node);
    case 2:
        return BuildCall2(node);
    case 3:
        return BuildCall3(node);
    default:
        return nullptr;
    }
}

// The base builder knows no names at all, so even pi has to come from a derived builder.
template <class I>
I* TLocalFormulaBuilder<I>::BuildIdentifier(FormulaNode*)
{
    return nullptr;
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildCall1(FormulaNode* node)
{
    if (ChildCount(node) != 1)
        return nullptr;
    // An unknown name gives null here; the parametrized builder handles such names before it would
    // get this far.
    const Math::IFunction* f = UnaryLibraryFunction(NodeText(node));
    return f != nullptr ? BuildUnary(node, f->Clone()) : nullptr;
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildCall2(FormulaNode* node)
{
    if (ChildCount(node) != 2)
        return nullptr;
    // Only min and max pass; any other two-argument name fails in the plain builders.
    const Math::IBinaryFunction* f = BinaryLibraryFunction(NodeText(node));
    return f != nullptr ? BuildBinary(node, f->Clone()) : nullptr;
}

// Three-argument calls build nothing, whatever the name.
template <class I>
I* TLocalFormulaBuilder<I>::BuildCall3(FormulaNode*)
{
    return nullptr;
}

template <class I>
I* TLocalFormulaBuilder<I>::NewConstant(double value)
{
    return TKind<I>::Constant(value);
}

template <class I>
int32_t TLocalFormulaBuilder<I>::NodeType(FormulaNode* node)
{
    return static_cast<int32_t>(node->getType(node));
}

template <class I>
const char* TLocalFormulaBuilder<I>::NodeText(FormulaNode* node)
{
    // The pointer refers to the node's string and is not owned by the caller, so the text must be
    // copied if it is to outlive the tree.
    pANTLR3_STRING text = node->getText(node);
    return text != nullptr && text->chars != nullptr ? reinterpret_cast<const char*>(text->chars) : nullptr;
}

template <class I>
int32_t TLocalFormulaBuilder<I>::ChildCount(FormulaNode* node)
{
    return static_cast<int32_t>(node->getChildCount(node));
}

template <class I>
FormulaNode* TLocalFormulaBuilder<I>::Child(FormulaNode* node, int32_t index)
{
    return static_cast<FormulaNode*>(node->getChild(node, static_cast<ANTLR3_UINT32>(index)));
}

// Reads the name from the single child of a PARAM node. Any other number of children gives null,
// which the identifier builders treat as a failure.
template <class I>
const char* TLocalFormulaBuilder<I>::IdentifierText(FormulaNode* node)
{
    if (ChildCount(node) != 1)
        return nullptr;
    FormulaNode* child = Child(node, 0);
    return child != nullptr ? NodeText(child) : nullptr;
}

Math::IConstant* CConstantFormulaBuilder::BuildIdentifier(FormulaNode* node)
{
    return IsPi(IdentifierText(node)) ? NewConstant(Pi) : nullptr;
}

Math::IFunction* CFunctionFormulaBuilder::BuildIdentifier(FormulaNode* node)
{
    const char* name = IdentifierText(node);
    if (name == nullptr)
        return nullptr;
    // Tested before the variable, so a variable named "pi" would never be seen: the constant wins.
    if (IsPi(name))
        return NewConstant(Pi);
    if (variableName == name)
        return FL::IdentityFunction()->Clone();
    return nullptr;
}

Math::IBinaryFunction* CBinaryFunctionFormulaBuilder::BuildIdentifier(FormulaNode* node)
{
    const char* name = IdentifierText(node);
    if (name == nullptr)
        return nullptr;
    if (IsPi(name))
        return NewConstant(Pi);
    // If both variables have the same name, it is read as the first one.
    if (xName == name)
        return FL::XFunction()->Clone();
    if (yName == name)
        return FL::YFunction()->Clone();
    return nullptr;
}

template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildIdentifier(FormulaNode* node)
{
    // The plain builder goes first, so pi and the variables never turn into parameters.
    if (I* known = TPlainFormulaBuilder<I>::Type::BuildIdentifier(node))
        return known;
    const char* name = this->IdentifierText(node);
    if (name == nullptr || name[0] == '\0' || parametrized == nullptr)
        return nullptr;
    // The formula tree gets the placeholder, while the parameter list keeps only a pointer to it.
    // Each use of a name adds its own: a + a puts two placeholders under "a", and both must be set
    // to change the parameter. Recording comes before release, so a throwing push_back still frees
    // it.
    auto placeholder = std::make_unique<typename TParametrizedFunction<I>::Placeholder>(0.0);
    parametrized->ParamReferences()[name].push_back(placeholder.get());
    return placeholder.release();
}

// A library name is never read as a curve or surface: the plain result stands, and rebuilding its
// arguments after a failure would double the work at every nesting level.
template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildCall1(FormulaNode* node)
{
    const char* name = this->NodeText(node);
    if (UnaryLibraryFunction(name) != nullptr)
        return TPlainFormulaBuilder<I>::Type::BuildCall1(node);
    if (this->ChildCount(node) != 1 || name == nullptr || name[0] == '\0' || parametrized == nullptr)
        return nullptr;
    // Stands in for a curve known only by name. It is recorded before the argument is built, so in
    // f(f(x)) the outer proxy comes first under "f".
    auto proxy = std::make_unique<Math::CFunctionProxy>();
    parametrized->CurveReferences()[name].push_back(proxy.get());
    // If the argument fails, BuildUnary deletes the proxy while its pointer stays in the list. A
    // failed call must therefore fail the whole formula, after which ParseParametrized drops the
    // lists; don't add a fallback that carries on.
    return this->BuildUnary(node, proxy.release());
}

template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildCall2(FormulaNode* node)
{
    const char* name = this->NodeText(node);
    if (BinaryLibraryFunction(name) != nullptr)
        return TPlainFormulaBuilder<I>::Type::BuildCall2(node);
    if (this->ChildCount(node) != 2 || name == nullptr || name[0] == '\0' || parametrized == nullptr)
        return nullptr;
    // The two-argument counterpart of the curve proxy: min(a, b) takes the library path above,
    // while f(a, b) records a surface "f" and then the parameters a and b. The pointer rule of
    // BuildCall1 holds here too.
    auto proxy = std::make_unique<Math::CBinaryFunctionProxy>();
    parametrized->SurfaceReferences()[name].push_back(proxy.get());
    return this->BuildBinary(node, proxy.release());
}

// The template bodies are in a .cpp, so other units can link only the kinds instantiated here. A
// new result kind needs its lines here, a TKind specialization and a TPlainFormulaBuilder type.
template class TLocalFormulaBuilder<Math::IConstant>;
template class TLocalFormulaBuilder<Math::IFunction>;
template class TLocalFormulaBuilder<Math::IBinaryFunction>;
template class TParametrizedFunctionFormulaBuilder<Math::IConstant>;
template class TParametrizedFunctionFormulaBuilder<Math::IFunction>;
template class TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>;

} // namespace Pellit::AppEngine
