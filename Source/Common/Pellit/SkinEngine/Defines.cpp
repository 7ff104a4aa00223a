/*
 * Replaces delimited names in a text, or in each value of an attribute set, by their values from a
 * table. ExpandDefines builds the new text apart from the old one and assigns it only at the end,
 * so a text without a known name stays untouched. ExpandAttributes applies it to a working copy of
 * each value and writes back those that changed.
 */
#include "Common/Pellit/SkinEngine/Defines.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Pellit::AppEngine {

namespace {

// Returns true because the text did change: ExpandAttributes then writes the empty value back.
// tooLong is only ever set, so the caller must clear it first and can share one flag between
// calls.
bool Emptied(Core::CCharString& text, bool* tooLong)
{
    text = "";
    if (tooLong != nullptr)
        *tooLong = true;
    return true;
}

} // namespace

bool ExpandDefines(const Containers::IConstNamedAttributes& table, Core::CCharString& text, char delimiter,
                   bool* tooLong)
{
    const std::string source = text.c_str();
    size_t i = source.find(delimiter);
    if (i == std::string::npos)
        return false;
    std::string result;
    // copy is the first source character not yet in result. For "x$A$B$y" with A=1 and B=2, A
    // gives "x1" and copy=4, B gives "x12" and copy=6, and the tail makes "x12y".
    size_t copy = 0;
    bool replaced = false;
    // The closing delimiter of a pair opens the next candidate, so $A$B$ reads A and then B.
    for (size_t j = source.find(delimiter, i + 1); j != std::string::npos; i = j, j = source.find(delimiter, i + 1)) {
        const std::string name = source.substr(i + 1, j - i - 1);
        const char* value = table.GetValue(name.c_str());
        if (value == nullptr)
            continue;
        const size_t length = std::strlen(value);
        if (result.size() + (i - copy) + length > MaxExpandedLength) {
            return Emptied(text, tooLong);
        }
        // When two replaced names share a delimiter, copy is already i + 1 and nothing lies
        // between them.
        if (copy < i)
            result.append(source, copy, i - copy);
        result += value;
        copy = j + 1;
        replaced = true;
    }
    if (!replaced)
        return false;
    if (result.size() + (source.size() - copy) > MaxExpandedLength) {
        return Emptied(text, tooLong);
    }
    if (copy < source.size())
        result.append(source, copy, std::string::npos);
    text = result.c_str();
    return true;
}

bool ExpandAttributes(const Containers::IConstNamedAttributes& table, Containers::INamedAttributes& attributes,
                      char delimiter, bool* tooLong)
{
    std::vector<std::pair<std::string, Core::CCharString>> changed;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    for (names->First(); !names->IsDone(); names->Next()) {
        const char* name = names->GetValue();
        Core::CCharString value = attributes.GetValue(name);
        if (ExpandDefines(table, value, delimiter, tooLong))
            changed.emplace_back(name, value);
    }
    // Written after the walk: the set must not change under its iterator.
    for (const auto& [name, value] : changed)
        attributes.SetValue(name.c_str(), value.c_str());
    return !changed.empty();
}

} // namespace Pellit::AppEngine
