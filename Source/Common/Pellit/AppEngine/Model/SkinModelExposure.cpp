/*
 * Keeps exact ids and star patterns in two sets and answers whether an id matches either. Exposing
 * an id also stores the shorter ids cut from it at dots and brackets, and one insertion routine
 * picks the set for them all. Copying into another set exposes each entry there again, so the
 * target derives its own prefixes from the renamed ids.
 */
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"

#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include <cstring>

namespace Pellit::AppEngine {

void CSkinModelExposure::AddId(const char* id)
{
    if (id == nullptr || id[0] == '\0')
        return;
    if (std::strchr(id, '*') != nullptr)
        patterns.insert(id);
    else
        ids.insert(id);
}

void CSkinModelExposure::Clear()
{
    ids.clear();
    patterns.clear();
}

// Stores the first length characters as an entry. For "**.x" and length 2 the first other
// character is at 2, so nothing is added; a leading separator gives length 0 and fails the same
// test.
void CSkinModelExposure::AddPrefix(const std::string& text, size_t length)
{
    // A run of stars alone would match every id.
    if (text.find_first_not_of('*') >= length)
        return;
    AddId(text.substr(0, length).c_str());
}

void CSkinModelExposure::Expose(const char* id)
{
    if (id == nullptr || id[0] == '\0')
        return;
    const std::string text = id;
    AddId(id);
    // Each prefix is a copy: an id with thousands of separators would otherwise take quadratic memory.
    if (text.size() > MaxPrefixedLength)
        return;
    // One budget covers both loops: an id with 64 dots brings no bracket prefix.
    int prefixes = 0;
    // Every run up to a ".", then every run up to a "[".
    for (size_t dot = text.find('.'); dot != std::string::npos && prefixes < MaxPrefixes;
         dot = text.find('.', dot + 1), ++prefixes)
        AddPrefix(text, dot);
    for (size_t bracket = text.find('['); bracket != std::string::npos && prefixes < MaxPrefixes;
         bracket = text.find('[', bracket + 1), ++prefixes)
        AddPrefix(text, bracket);
}

bool CSkinModelExposure::IsExposed(const char* id) const
{
    if (id == nullptr)
        return false;
    if (!ids.empty() && ids.count(id) != 0)
        return true;
    for (const std::string& pattern : patterns) {
        if (CoreUtilities::StrMatchWildcard(id, pattern.c_str(), true))
            return true;
    }
    return false;
}

void CSkinModelExposure::ExposeInto(ISkinModelExposure& target, const char* prefix, const char* replacement) const
{
    // With prefix "a", the entry "a.b" is exposed as "b" when replacement is null and as "c.b"
    // when it is "c". The target must be another set, since inserting into ids while it is walked
    // could rehash it.
    const std::string match = prefix != nullptr && prefix[0] != '\0' ? std::string(prefix) + "." : std::string();
    const auto expose = [&](const std::string& entry) {
        if (match.empty() || entry.compare(0, match.size(), match) != 0) {
            target.Expose(entry.c_str());
            return;
        }
        if (replacement == nullptr)
            target.Expose(entry.substr(match.size()).c_str());
        else
            target.Expose((replacement + entry.substr(match.size() - 1)).c_str());
    };
    for (const std::string& id : ids)
        expose(id);
    for (const std::string& pattern : patterns)
        expose(pattern);
}

} // namespace Pellit::AppEngine
