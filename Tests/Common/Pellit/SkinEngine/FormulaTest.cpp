/*
 * Feeds formula texts to the parsers and checks either the numbers that come out or the null that
 * stands for a failed parse. Plain formulas may use constants and their one or two named
 * variables; parametrized formulas also turn other names into parameters, curves and surfaces that
 * are filled in later. Results are held in unique_ptr, so they are freed even when an assertion
 * ends a test early. The parametrized tests read the listed ids first, then the result with
 * defaults, then set values and evaluate again through the same object.
 */
#include "Common/Pellit/SkinEngine/Formula.h"

#include "Common/Pellit/Math/LibraryFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Turns a failed parse into nullopt, so that a table row can tell failure from a result of zero:
// "7 % 0" gives 0.0, while "1 2" gives nullopt. The parsed object dies on return and just its
// number is handed out.
std::optional<double> ConstantValue(const char* text)
{
    std::unique_ptr<Math::IConstant> c(ParseConstantFormula(text));
    if (!c)
        return std::nullopt;
    return c->GetValue();
}

// Takes ownership of the iterator and copies the ids into strings, which stay valid after the
// iterator is gone. The set makes the comparison independent of the order in which ids are listed.
template <class I>
std::set<std::string> Ids(Containers::IConstValueIterator<const char*>* it)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(it);
    std::set<std::string> ids;
    for (it->First(); !it->IsDone(); it->Next())
        ids.insert(it->GetValue());
    return ids;
}

// NaN compares unequal to itself, so the "0/0" row needs its own branch. The other values,
// infinities included, must match exactly, with no tolerance.
void ExpectSame(double actual, double expected, const char* text)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << "formula: " << text << " gave " << actual;
    else
        EXPECT_EQ(actual, expected) << "formula: " << text;
}

struct ValueCase
{
    const char* text;
    std::optional<double> value; // nullopt: the formula fails
};

} // namespace

// Division by zero follows floating point rules and gives an infinity or NaN, but a remainder by
// zero and the root of a negative number give 0. Comparisons and logic yield 1 or 0 as ordinary
// numbers, hence true + true is 2. Number texts are strict: ".5" parses, "5." and "1e3" do not. A
// library function called with the wrong number of arguments fails here.
TEST(ConstantFormula, ComputesOrFailsAsTheLanguageSays)
{
    // Several rows pin down grouping. Powers group from the left, so 2^3^2 is 8^2 = 64 and not
    // 2^9. Unary minus binds tighter than the power, so -2^2 is (-2)^2 = 4. "3 < 2 < 1" becomes 0
    // < 1, which is 1. "and" binds tighter than "or": grouping from the left would make "1 or 0
    // and 0" zero. "!0 == 2" is 1 == 2, which is 0.
    const ValueCase cases[] = {
        {"2^3^2", 64.0},
        {"-2^2", 4.0},
        {"2^-2", 0.25},
        {"-(-2)", 2.0},
        {"7 % 3", 1.0},
        {"-7 % 3", -1.0},
        {"7.9 % 3", 1.0},
        {"7 % 0", 0.0},
        {"1/0", Inf},
        {"-1/0", -Inf},
        {"0/0", NaN},
        {"1-2-3", -4.0},
        {"8/4/2", 1.0},
        {"2+3*4", 14.0},
        {"(2+3)*4", 20.0},
        {"0.1+0.2", 0.1 + 0.2},
        {".5", 0.5},
        {"007", 7.0},
        {"99999999999999999999", 1e20},
        {"3 > 2 && 1", 1.0},
        {"1 or 0 and 0", 1.0},
        {"1 || 0 && 0", 1.0},
        {"!0 == 2", 0.0},
        {"3 < 2 < 1", 1.0},
        {"1 = 1", 1.0},
        {"1 == 2", 0.0},
        {"1 <> 2", 1.0},
        {"2 != 2", 0.0},
        {"2 <= 2", 1.0},
        {"2 >= 3", 0.0},
        {"!5", 0.0},
        {"!0", 1.0},
        {"not(0)", 1.0},
        {"true + true", 2.0},
        {"false", 0.0},
        {"sqrt(-4)", 0.0},
        {"sqrt(16)", 4.0},
        {"round(2.5)", 3.0},
        {"round(-2.5)", -3.0},
        {"log(1)", 0.0},
        {"exp(0)", 1.0},
        {"abs(-3)", 3.0},
        {"floor(-1.5)", -2.0},
        {"ceil(1.2)", 2.0},
        {"cos(0) + sin(0) + tan(0) + cosh(0) + sinh(0) + tanh(0)", 2.0},
        {"min(3, 4)", 3.0},
        {"max(3, 4)", 4.0},
        {"pi", 3.141592653589793},
        {"2*pi", 2 * 3.141592653589793},
        {"1 ?+ 2", 3.0},
        {"1 + ?2", 3.0},
        // Failures.
        {"pi()", std::nullopt},
        {"a", std::nullopt},
        {"x", std::nullopt},
        {"OR", std::nullopt},
        {"min(1)", std::nullopt},
        {"exp(1, 2)", std::nullopt},
        {"if(1, 2, 3)", std::nullopt},
        {"max(1, 2, 3, 4)", std::nullopt},
        {"unknown(1)", std::nullopt},
        {"'text'", std::nullopt},
        {"#2020-01-01#", std::nullopt},
        {"1 + 'text'", std::nullopt},
        {"sqrt(#1#)", std::nullopt},
        {"1e3", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"--1", std::nullopt},
        {"+1", std::nullopt},
        {"a b", std::nullopt},
        {"5.", std::nullopt},
    };
    for (const ValueCase& c : cases) {
        const std::optional<double> value = ConstantValue(c.text);
        // Both sides must agree on success before either optional is read below. A mismatch ends
        // the whole table, and the message names the formula.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << "formula: " << c.text;
        if (value)
            ExpectSame(*value, *c.value, c.text);
    }
    EXPECT_EQ(ParseConstantFormula(nullptr), nullptr);
}

// The same string is used twice: with 500 additions it gives 501, then it grows to 100500
// additions and must come back as a failure. Since sums group from the left, an operator adds one
// level to the tree, so recursing that deep could exhaust the stack.
TEST(ConstantFormula, RefusesTreesDeeperThanTheLimitWithoutRecursingThroughThem)
{
    std::string sum = "1";
    for (int i = 0; i < 500; ++i)
        sum += "+1";
    EXPECT_EQ(ConstantValue(sum.c_str()), 501.0);
    for (int i = 0; i < 100000; ++i)
        sum += "+1";
    EXPECT_EQ(ConstantValue(sum.c_str()), std::nullopt);
}

TEST(FunctionFormula, ReadsOnlyItsVariableAndPi)
{
    std::unique_ptr<Math::IFunction> f(ParseFunctionFormula("x*x+1", "x"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Evaluate(3.0), 10.0);
    EXPECT_EQ(f->Evaluate(-2.0), 5.0);

    // With "t" as the variable, x is an unknown name, and a plain function formula has no
    // parameters to turn it into. A null variable name leaves x unknown in the same way.
    EXPECT_EQ(ParseFunctionFormula("x*x+1", "t"), nullptr);
    EXPECT_EQ(ParseFunctionFormula("x", nullptr), nullptr);

    std::unique_ptr<Math::IFunction> neg(ParseFunctionFormula("-sqrt(x)", "x"));
    ASSERT_NE(neg, nullptr);
    EXPECT_EQ(neg->Evaluate(9.0), -3.0);

    // pi is the constant even when the variable is named pi.
    std::unique_ptr<Math::IFunction> pi(ParseFunctionFormula("pi", "pi"));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->Evaluate(5.0), 3.141592653589793);

    // A dot belongs to the identifier, so a variable name may contain one.
    std::unique_ptr<Math::IFunction> dotted(ParseFunctionFormula("dsp.input1 * 2", "dsp.input1"));
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->Evaluate(4.0), 8.0);
}

TEST(BinaryFunctionFormula, ReadsItsTwoVariablesWithXWinningATie)
{
    std::unique_ptr<Math::IBinaryFunction> f(ParseBinaryFunctionFormula("x-y", "x", "y"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Evaluate(5.0, 2.0), 3.0);

    // Both variables carry the name "a"; the result is 5, the first argument, and not 2.
    std::unique_ptr<Math::IBinaryFunction> tie(ParseBinaryFunctionFormula("a", "a", "a"));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->Evaluate(5.0, 2.0), 5.0);

    // For u = 0 and v = 7: max is 7, 7 % 3 is 1, and !0 adds 1, which gives 2.
    std::unique_ptr<Math::IBinaryFunction> mixed(ParseBinaryFunctionFormula("max(u, v) % 3 + !u", "u", "v"));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->Evaluate(0.0, 7.0), 2.0);

    EXPECT_EQ(ParseBinaryFunctionFormula("x-z", "x", "y"), nullptr);
}

TEST(ParametrizedFormula, ListsEachParameterOnceAndFeedsEveryPlaceholder)
{
    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> f(ParseParametrizedConstantFormula("a + a * b"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Ids<Math::IConstant>(f->GetParamIds()), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(Ids<Math::IConstant>(f->GetCurveIds()).empty());
    // Parameters start at 0, so the function can be evaluated before they are set.
    EXPECT_EQ(f->GetFunction()->GetValue(), 0.0);
    EXPECT_TRUE(f->SetParamValue("a", 2.0));
    EXPECT_TRUE(f->SetParamValue("b", 3.0));
    // 2 + 2 * 3 = 8, which needs the new value of a in both places where the name occurs.
    EXPECT_EQ(f->GetFunction()->GetValue(), 8.0);
    // A setter reports false for an id that the formula lacks, for null, and for an id of another
    // kind: a is a parameter here, not a curve.
    EXPECT_FALSE(f->SetParamValue("c", 1.0));
    EXPECT_FALSE(f->SetParamValue(nullptr, 1.0));
    EXPECT_FALSE(f->SetCurve("a", *Math::FunctionsLibrary::SquareFunction()));

    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> dotted(
        ParseParametrizedConstantFormula("dsp.input1 > 0.5 && pi > 3"));
    ASSERT_NE(dotted, nullptr);
    // pi stays the built-in constant and is not listed as a parameter.
    EXPECT_EQ(Ids<Math::IConstant>(dotted->GetParamIds()), (std::set<std::string>{"dsp.input1"}));
    EXPECT_TRUE(dotted->SetParamValue("dsp.input1", 0.75));
    EXPECT_EQ(dotted->GetFunction()->GetValue(), 1.0);
}

// An unknown call with one argument becomes a curve, with two arguments a surface. Until they are
// set, a curve returns its argument and a surface the average of its two.
TEST(ParametrizedFormula, ReadsUnknownCallsAsCurvesAndSurfacesWithTheirDefaults)
{
    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> f(
        ParseParametrizedFunctionFormula("gain(x) + 1 + gain(2)", "x"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Ids<Math::IFunction>(f->GetCurveIds()), (std::set<std::string>{"gain"}));
    EXPECT_TRUE(Ids<Math::IFunction>(f->GetParamIds()).empty());
    EXPECT_EQ(f->GetFunction()->Evaluate(4.0), 7.0); // identity until set
    // Set twice: the borrowing proxy must follow the owner's new clone.
    EXPECT_TRUE(f->SetCurve("gain", *Math::FunctionsLibrary::NegateFunction()));
    EXPECT_TRUE(f->SetCurve("gain", *Math::FunctionsLibrary::SquareFunction()));
    // With the square set, both uses of gain change: 16 + 1 + 4 = 21. The identity gave 4 + 1 + 2
    // = 7.
    EXPECT_EQ(f->GetFunction()->Evaluate(4.0), 21.0);
    EXPECT_FALSE(f->SetCurve("other", *Math::FunctionsLibrary::SquareFunction()));

    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> s(
        ParseParametrizedFunctionFormula("mix(x, 2)", "x"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Ids<Math::IFunction>(s->GetSurfaceIds()), (std::set<std::string>{"mix"}));
    EXPECT_EQ(s->GetFunction()->Evaluate(4.0), 3.0); // average until set
    EXPECT_TRUE(s->SetSurface("mix", *Math::FunctionsLibrary::ProductFunction()));
    EXPECT_EQ(s->GetFunction()->Evaluate(4.0), 8.0);

    // min and exp are library names, but not with these argument counts, so they fall back to a
    // curve and a surface. With the defaults that gives 2, the average of 2 and 4, and the level
    // of 10.
    std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> b(
        ParseParametrizedBinaryFunctionFormula("min(x) + exp(x, y) + level", "x", "y"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Ids<Math::IBinaryFunction>(b->GetCurveIds()), (std::set<std::string>{"min"}));
    EXPECT_EQ(Ids<Math::IBinaryFunction>(b->GetSurfaceIds()), (std::set<std::string>{"exp"}));
    EXPECT_EQ(Ids<Math::IBinaryFunction>(b->GetParamIds()), (std::set<std::string>{"level"}));
    EXPECT_TRUE(b->SetParamValue("level", 10.0));
    EXPECT_EQ(b->GetFunction()->Evaluate(2.0, 4.0), 2.0 + 3.0 + 10.0);
}

TEST(ParametrizedFormula, FailsAsAWholeWhereAnyPartFails)
{
    // Unknown calls with no argument or with three have no curve or surface to stand for them, so
    // they fail. The list runs through the three parametrized parsers, since the rule is the same
    // whatever variables are given.
    const char* failing[] = {"a + 'text'", "f(1, 2, 3)", "g()", "a b", "exp('x')", "#1# + a", ""};
    for (const char* text : failing) {
        EXPECT_EQ(ParseParametrizedConstantFormula(text), nullptr) << "formula: " << text;
        EXPECT_EQ(ParseParametrizedFunctionFormula(text, "x"), nullptr) << "formula: " << text;
        EXPECT_EQ(ParseParametrizedBinaryFunctionFormula(text, "x", "y"), nullptr) << "formula: " << text;
    }
    EXPECT_EQ(ParseParametrizedConstantFormula(nullptr), nullptr);
}

// The innermost text argument makes the ninety nested calls fail one after another. The running
// time matters as much as the null result: two attempts per level would double the work at each of
// them.
TEST(ParametrizedFormula, FailedLibraryCallsAreNotRebuiltAtEveryLevel)
{
    // Rebuilding the arguments of a failed library call as a curve would take 2^90 steps here.
    std::string text;
    for (int i = 0; i < 90; ++i)
        text += "exp(";
    text += "'x'";
    text += std::string(90, ')');
    EXPECT_EQ(ParseParametrizedConstantFormula(text.c_str()), nullptr);
}
