#pragma once

#include <cstddef>
#include <string>

namespace Pellit::AngelScriptEngine {

// The script compiler recurses once per nested bracket or conditional operator, and its work on a chain
// of conditionals grows with the cube of the chain's length, so deeper text is refused before it is
// compiled (a few thousand levels overflow the stack of the thread that compiles).
constexpr size_t MaxScriptNesting = 128;
// A script file, or one that it includes, is read whole: larger ones are refused.
constexpr size_t MaxScriptFileBytes = 16u << 20;

// The deepest nesting of brackets and conditional operators in the code, comments and string and
// character literals skipped. A conditional counts from its '?' to the end of the enclosing bracket or
// to the next ';' or ','. Any thread.
size_t ScriptNestingDepth(const char* code, size_t length);

// Reads a script file: a regular file (devices and FIFOs refused without blocking) of at most
// MaxScriptFileBytes whose nesting stays within MaxScriptNesting. False with the reason in error.
// Any thread.
bool ReadScriptFile(const std::string& path, std::string& code, std::string& error);

} // namespace Pellit::AngelScriptEngine
