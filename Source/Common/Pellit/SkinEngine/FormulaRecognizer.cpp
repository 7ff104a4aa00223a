/*
 * Turns a formula text into a tree by chaining four ANTLR3 objects: an input stream over the
 * caller's bytes, a lexer, a token stream and a parser. The constructor builds them in that order
 * and returns at the first failure, which leaves the tree null. Parenthesis nesting is measured on
 * the lexed tokens before the parser runs, so a refused text never reaches the recursive grammar
 * rules. The destructor releases whatever was built, in reverse order.
 */
#include "Common/Pellit/SkinEngine/FormulaRecognizer.h"

#include "FormulaLexer.h"
#include "FormulaParser.h"

#include <cstring>

namespace Pellit::AppEngine {

namespace {

// The recognizers' error display is off: callers report a null result in their own words.
void SilentDisplay(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// The deepest parenthesis nesting among the lexed tokens.
int32_t TokenNesting(pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    // Looking ahead fills the buffer without consuming a token, so the parser still starts at the
    // first one.
    tokens->tstream->_LT(tokens->tstream, 1); // lexes the whole text
    pANTLR3_VECTOR all = tokens->getTokens(tokens);
    if (all == nullptr)
        return 0;
    int32_t depth = 0;
    int32_t deepest = 0;
    for (ANTLR3_UINT32 i = 0; i < all->count; ++i) {
        const auto token = static_cast<pANTLR3_COMMON_TOKEN>(all->get(all, i));
        if (token == nullptr)
            continue;
        const ANTLR3_UINT32 type = token->getType(token);
        if (type == T__31) {
            if (++depth > deepest)
                deepest = depth;
        } else if (type == T__32 && depth > 0) {
            // The depth test above keeps a stray closing parenthesis from going below zero and
            // hiding later nesting: ")((" yields 2, where a plain counter would yield 1.
            --depth;
        }
    }
    return deepest;
}

} // namespace

struct CFormulaRecognizer::Runtime
{
    pANTLR3_INPUT_STREAM input = nullptr;
    pFormulaLexer lexer = nullptr;
    pANTLR3_COMMON_TOKEN_STREAM tokens = nullptr;
    pFormulaParser parser = nullptr;
};

CFormulaRecognizer::CFormulaRecognizer(const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    if (length > MaxLength)
        return;
    // Allocated before the first ANTLR object, so that every later early return leaves the
    // destructor a record of what exists; members still null were never created.
    runtime = new Runtime;
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
    runtime->input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length), bytes);
    if (runtime->input == nullptr)
        return;
    runtime->lexer = FormulaLexerNew(runtime->input);
    if (runtime->lexer == nullptr)
        return;
    runtime->lexer->pLexer->rec->displayRecognitionError = SilentDisplay;
    runtime->tokens = antlr3CommonTokenStreamSourceNew(1025, TOKENSOURCE(runtime->lexer));
    if (runtime->tokens == nullptr)
        return;
    runtime->parser = FormulaParserNew(runtime->tokens);
    if (runtime->parser == nullptr)
        return;
    runtime->parser->pParser->rec->displayRecognitionError = SilentDisplay;
    // Nesting of exactly MaxNesting still parses; one level more returns here with no tree.
    if (TokenNesting(runtime->tokens) > MaxNesting)
        return;
    FormulaParser_formula_return result = runtime->parser->formula(runtime->parser);
    // The lexer's errors are not counted here: skipped characters fail only through the tokens left.
    if (runtime->parser->pParser->rec->state->errorCount == 0)
        tree = result.tree;
}

CFormulaRecognizer::~CFormulaRecognizer()
{
    if (runtime == nullptr)
        return;
    if (runtime->parser != nullptr)
        runtime->parser->free(runtime->parser);
    if (runtime->tokens != nullptr)
        runtime->tokens->free(runtime->tokens);
    if (runtime->lexer != nullptr)
        runtime->lexer->free(runtime->lexer);
    if (runtime->input != nullptr)
        runtime->input->close(runtime->input);
    delete runtime;
}

} // namespace Pellit::AppEngine
