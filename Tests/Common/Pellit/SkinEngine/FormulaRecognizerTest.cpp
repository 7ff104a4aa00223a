#include "Common/Pellit/SkinEngine/FormulaRecognizer.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <string>

using Pellit::AppEngine::CFormulaRecognizer;
using Pellit::AppEngine::FormulaNode;

namespace {

// "(type:text child ...)" for a node with children, "type:text" for a leaf.
std::string Shape(FormulaNode* node)
{
    std::string s =
        std::to_string(node->getType(node)) + ":" + reinterpret_cast<const char*>(node->getText(node)->chars);
    const ANTLR3_UINT32 n = node->getChildCount(node);
    for (ANTLR3_UINT32 i = 0; i < n; ++i)
        s += " " + Shape(static_cast<FormulaNode*>(node->getChild(node, i)));
    return n > 0 ? "(" + s + ")" : s;
}

std::string ShapeOf(const char* text)
{
    CFormulaRecognizer recognizer(text);
    return recognizer.GetTree() != nullptr ? Shape(recognizer.GetTree()) : "fails";
}

struct ShapeCase
{
    const char* text;
    const char* shape;
};

} // namespace

TEST(FormulaRecognizer, BuildsTheTreeShapesWithTheirTokenTypes)
{
    const ShapeCase cases[] = {
        {"2^3^2", "(20:^ (20:^ 22:2 22:3) 22:2)"},
        {"1-2-3", "(16:- (16:- 22:1 22:2) 22:3)"},
        {"a or b and c", "(7:or (4:PARAM 26:a) (8:and (4:PARAM 26:b) (4:PARAM 26:c)))"},
        {"a || b && c", "(7:|| (4:PARAM 26:a) (8:&& (4:PARAM 26:b) (4:PARAM 26:c)))"},
        {"!a == b", "(9:== (21:! (4:PARAM 26:a)) (4:PARAM 26:b))"},
        {"-x*y", "(17:* (5:NEGATE (4:PARAM 26:x)) (4:PARAM 26:y))"},
        {"-2^2", "(20:^ (5:NEGATE 22:2) 22:2)"},
        {"2^-2", "(20:^ 22:2 (5:NEGATE 22:2))"},
        {"-(-2)", "(5:NEGATE (5:NEGATE 22:2))"},
        {"1 = 2 <> 3 != 4", "(10:!= (10:<> (9:= 22:1 22:2) 22:3) 22:4)"},
        {"a<b<=c>d>=e",
         "(14:>= (13:> (12:<= (11:< (4:PARAM 26:a) (4:PARAM 26:b)) (4:PARAM 26:c)) (4:PARAM 26:d)) (4:PARAM 26:e))"},
        {"1+2*3%4/5", "(15:+ 22:1 (18:/ (19:% (17:* 22:2 22:3) 22:4) 22:5))"},
        {"f()", "26:f"},
        {"sqrt (4)", "(26:sqrt 22:4)"},
        {"f(a, g(b), 1)", "(26:f (4:PARAM 26:a) (26:g (4:PARAM 26:b)) 22:1)"},
        {"not(1)", "(21:not 22:1)"},
        {"not x", "(21:not (4:PARAM 26:x))"},
        {"dsp.input1 * 2", "(17:* (4:PARAM 26:dsp.input1) 22:2)"},
        {"$UNDEFINED$", "(4:PARAM 26:$UNDEFINED$)"},
        {"order + or.x + or1", "(15:+ (15:+ (4:PARAM 26:order) (4:PARAM 26:or.x)) (4:PARAM 26:or1))"},
        {"OR + And + Not + TRUE",
         "(15:+ (15:+ (15:+ (4:PARAM 26:OR) (4:PARAM 26:And)) (4:PARAM 26:Not)) (4:PARAM 26:TRUE))"},
        {"true + true1 + false", "(15:+ (15:+ 25:true (4:PARAM 26:true1)) 25:false)"},
        {".5 + 5.25 + 007", "(15:+ (15:+ 23:.5 23:5.25) 22:007)"},
        {"'it\\'s \\u00e9\\n'", "6:'it\\'s \\u00e9\\n'"},
        {"#2020-01-01 12:00#", "24:#2020-01-01 12:00#"},
        {"1\t+\n2\r*\f3", "(15:+ 22:1 (17:* 22:2 22:3))"},
        // Lexical errors drop the failed token's characters and one more, and lexing goes on.
        {"1 ?+ 2", "(15:+ 22:1 22:2)"},
        {"1 + ?2", "(15:+ 22:1 22:2)"},
        {"1\v+ 2", "(15:+ 22:1 22:2)"},
        {"1 @+ 2", "(15:+ 22:1 22:2)"},
        {"1 \xC3+ 2", "(15:+ 22:1 22:2)"},
        // Syntax errors leave no tree.
        {"1e3", "fails"},
        {"1 2", "fails"},
        {"", "fails"},
        {" \t ", "fails"},
        {"--1", "fails"},
        {"!!a", "fails"},
        {"not not a", "fails"},
        {"-!a", "fails"},
        {"+1", "fails"},
        {"a b", "fails"},
        {"a 1", "fails"},
        {"a !", "fails"},
        {"5.", "fails"},
        {"(1", "fails"},
        {"(1))", "fails"},
        {"f(1,)", "fails"},
        {"'open", "fails"},
        // A raw tab ends a string in an error and a lone "|" is no token: both are skipped with what follows.
        {"'tab\there'", "(4:PARAM 26:ere)"},
        {"1 | 2", "22:1"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << "formula: " << c.text;
}

TEST(FormulaRecognizer, RefusesANullTextAndNestingOrLengthBeyondTheLimits)
{
    EXPECT_EQ(CFormulaRecognizer(nullptr).GetTree(), nullptr);

    const auto nested = [](int levels) {
        return std::string(static_cast<size_t>(levels), '(') + "1" + std::string(static_cast<size_t>(levels), ')');
    };
    EXPECT_EQ(ShapeOf(nested(CFormulaRecognizer::MaxNesting).c_str()), "22:1");
    EXPECT_EQ(ShapeOf(nested(CFormulaRecognizer::MaxNesting + 1).c_str()), "fails");
    EXPECT_EQ(ShapeOf(nested(100000).c_str()), "fails");

    // Texts are refused by length before the lexer holds a token per character.
    const std::string padded = "1" + std::string(CFormulaRecognizer::MaxLength - 1, ' ');
    EXPECT_EQ(ShapeOf(padded.c_str()), "22:1");
    EXPECT_EQ(ShapeOf((padded + " ").c_str()), "fails");
}
