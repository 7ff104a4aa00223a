#pragma once

#include <cstddef>
#include <cstdint>

struct ANTLR3_BASE_TREE_struct;

namespace Pellit::AppEngine {

// A node of the formula parser's tree: token type, text and ordered children.
using FormulaNode = ANTLR3_BASE_TREE_struct;

// One parse of a formula text with the generated lexer and parser; the tree lives as long as the
// recognizer. Lexical errors are skipped by the lexer's recovery; any syntax error leaves no tree.
// Any thread: each recognizer has its own runtime objects.
class CFormulaRecognizer
{
public:
    // Deeper parenthesis nesting is refused before parsing: the parser recurses per level.
    static constexpr int32_t MaxNesting = 100;
    // Longer texts are refused before lexing: every character costs the lexer's tokens hundreds of bytes.
    static constexpr size_t MaxLength = 65536;

    // text must outlive the recognizer; null gives no tree.
    explicit CFormulaRecognizer(const char* text);
    ~CFormulaRecognizer();
    CFormulaRecognizer(const CFormulaRecognizer&) = delete;
    CFormulaRecognizer& operator=(const CFormulaRecognizer&) = delete;

    // The tree of a parse without syntax errors, or null.
    FormulaNode* GetTree() const noexcept { return tree; }

private:
    struct Runtime;
    Runtime* runtime = nullptr;
    FormulaNode* tree = nullptr;
};

} // namespace Pellit::AppEngine
