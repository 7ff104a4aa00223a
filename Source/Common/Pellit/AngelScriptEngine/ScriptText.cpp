/*
 * Measures how deeply brackets and conditionals nest in script text, and loads script files within
 * that limit. The measure is a single pass over the characters with no parsing, jumping over
 * comments and quoted text so that brackets inside them do not count. Loading runs it on the text
 * just read, before reporting success.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptText.h"

#include "Common/Pellit/System/Files.h"

#include <cstring>
#include <vector>

namespace Pellit::AngelScriptEngine {

namespace {

// The index after the literal that starts at i (a quote), or length when it does not end.
size_t SkipLiteral(const char* code, size_t length, size_t i)
{
    // Tested before the plain quote, since three quotes would otherwise read as an empty literal
    // followed by a new one. Backslashes escape nothing in this form.
    if (code[i] == '"' && i + 2 < length && code[i + 1] == '"' && code[i + 2] == '"') {
        for (size_t j = i + 3; j + 2 < length; ++j)
            if (code[j] == '"' && code[j + 1] == '"' && code[j + 2] == '"')
                return j + 3;
        return length;
    }
    const char quote = code[i];
    // A backslash takes the next character with it, so "a\"b" ends at its third quote.
    for (size_t j = i + 1; j < length; ++j) {
        if (code[j] == '\\')
            ++j;
        else if (code[j] == quote)
            return j + 1;
    }
    return length;
}

} // namespace

size_t ScriptNestingDepth(const char* code, size_t length)
{
    if (code == nullptr)
        return 0;
    // One entry per open bracket (the outermost level first): the conditionals open at that level.
    std::vector<size_t> conditionals(1, 0);
    // Kept equal to the open brackets plus the sum of all entries in conditionals.
    size_t depth = 0;
    size_t deepest = 0;
    size_t i = 0;
    while (i < length) {
        const char c = code[i];
        if (c == '/' && i + 1 < length && code[i + 1] == '/') {
            const void* end = std::memchr(code + i, '\n', length - i);
            i = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - code) + 1 : length;
            continue;
        }
        if (c == '/' && i + 1 < length && code[i + 1] == '*') {
            size_t j = i + 2;
            while (j + 1 < length && !(code[j] == '*' && code[j + 1] == '/'))
                ++j;
            i = j + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            i = SkipLiteral(code, length, i);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            conditionals.push_back(0);
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && conditionals.size() > 1) {
            // Drops the bracket and its unfinished conditionals: "(a ? b : c ? d : e)" climbs to
            // 3, then loses 2 + 1. Bracket kinds are not matched; a stray closer leaves the
            // outermost entry in place.
            depth -= conditionals.back() + 1;
            conditionals.pop_back();
        } else if (c == '?') {
            ++conditionals.back();
            ++depth;
        } else if (c == ';' || c == ',') {
            depth -= conditionals.back();
            conditionals.back() = 0;
        }
        if (depth > deepest)
            deepest = depth;
        ++i;
    }
    return deepest;
}

bool ReadScriptFile(const std::string& path, std::string& code, std::string& error)
{
    switch (System::ReadRegularFile(path.c_str(), MaxScriptFileBytes, code)) {
    case System::EReadFile::Read:
        break;
    case System::EReadFile::CannotOpen:
        error = "Cannot open the script file";
        return false;
    case System::EReadFile::NotRegular:
        error = "The script file is not a regular file";
        return false;
    case System::EReadFile::TooLarge:
        error = "The script file is larger than " + std::to_string(MaxScriptFileBytes >> 20) + " MiB";
        return false;
    case System::EReadFile::ReadFailed:
        error = "Cannot read the script file";
        return false;
    }
    // Exactly MaxScriptNesting levels still pass.
    if (ScriptNestingDepth(code.data(), code.size()) > MaxScriptNesting) {
        code.clear();
        error = "Script code nested deeper than " + std::to_string(MaxScriptNesting) + " levels";
        return false;
    }
    return true;
}

} // namespace Pellit::AngelScriptEngine
