#include "Common/Pellit/AppEngine/Model/ModelIdSet.h"

#include <algorithm>

namespace Pellit::AppEngine {

namespace {

// Whole-text match where '*' stands for any run of bytes; iterative, so hostile patterns stay linear
// in practice and never recurse.
bool Matches(const std::string& pattern, const char* text)
{
    const char* p = pattern.c_str();
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text != '\0') {
        if (*p == '*') {
            star = p++;
            resume = text;
        } else if (*p == *text) {
            ++p;
            ++text;
        } else if (star != nullptr) {
            p = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

} // namespace

void CModelIdSet::Expose(const char* id)
{
    if (id == nullptr)
        return;
    const std::string text(id);
    // Each prefix is a copy: an id with thousands of separators would otherwise take quadratic memory.
    int prefixes = 0;
    for (size_t i = 1; i < text.size() && text.size() <= MaxPrefixedLength && prefixes < MaxPrefixes; ++i) {
        // A prefix of nothing but stars would match every id ("*.min" does not expose everything).
        if ((text[i] == '.' || text[i] == '[') && text.find_first_not_of('*') < i) {
            Insert(text.substr(0, i));
            ++prefixes;
        }
    }
    Insert(text);
}

void CModelIdSet::Insert(std::string id)
{
    if (id.find('*') != std::string::npos) {
        if (std::find(patterns.begin(), patterns.end(), id) == patterns.end())
            patterns.push_back(std::move(id));
        return;
    }
    ids.insert(std::move(id));
}

bool CModelIdSet::IsExposed(const char* id) const
{
    if (id == nullptr)
        return false;
    if (!ids.empty() && ids.count(id) != 0)
        return true;
    return std::any_of(patterns.begin(), patterns.end(), [id](const std::string& p) { return Matches(p, id); });
}

void CModelIdSet::Clear()
{
    ids.clear();
    patterns.clear();
}

} // namespace Pellit::AppEngine
