// libFuzzer target for the exposure sets against a reference: each input line is an operation, "E id"
// exposes, "Q id" asks, "X prefix [replacement]" re-roots everything into a second set. Every answer must
// equal the reference's (exact ids and "*" patterns over the prefix closure of what was exposed), every
// exposed id must bring its shorter ids, and a re-rooted set must hold each entry re-rooted.
#include "Common/Pellit/SkinEngine/SkinModelExposure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace Pellit::AppEngine;

namespace {

// '*' stands for any run of characters, an empty one too.
bool Glob(const std::string& text, const std::string& pattern)
{
    std::vector<char> row(text.size() + 1, 0);
    row[0] = 1;
    for (char p : pattern) {
        std::vector<char> next(text.size() + 1, 0);
        if (p == '*') {
            for (size_t i = 0; i <= text.size(); ++i)
                next[i] = static_cast<char>(row[i] || (i > 0 && next[i - 1]));
        } else {
            for (size_t i = 1; i <= text.size(); ++i)
                next[i] = static_cast<char>(row[i - 1] && text[i - 1] == p);
        }
        row.swap(next);
    }
    return row[text.size()] != 0;
}

// The entries an exposed id brings: the whole id and every run up to a "." then every run up to a "[",
// the first CSkinModelExposure::MaxPrefixes of them, none for an id longer than MaxPrefixedLength.
std::vector<std::string> Closure(const std::string& id)
{
    std::vector<std::string> entries;
    if (id.empty())
        return entries;
    entries.push_back(id);
    if (id.size() > CSkinModelExposure::MaxPrefixedLength)
        return entries;
    int prefixes = 0;
    for (char separator : {'.', '['})
        for (size_t i = 0; i < id.size() && prefixes < CSkinModelExposure::MaxPrefixes; ++i)
            if (id[i] == separator) {
                ++prefixes;
                if (i > 0)
                    entries.push_back(id.substr(0, i));
            }
    return entries;
}

class CReference
{
public:
    void Expose(const std::string& id)
    {
        for (const std::string& entry : Closure(id))
            entries.insert(entry);
    }
    bool IsExposed(const std::string& id) const
    {
        if (entries.count(id) != 0 && id.find('*') == std::string::npos)
            return true;
        for (const std::string& entry : entries)
            if (entry.find('*') != std::string::npos && Glob(id, entry))
                return true;
        return false;
    }
    const std::set<std::string>& GetEntries() const { return entries; }

private:
    std::set<std::string> entries;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CSkinModelExposure exposure;
    CReference reference;
    std::vector<std::string> exposed;
    size_t start = 0;
    for (int operations = 0; start < input.size() && operations < 256; ++operations) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2 || line[1] != ' ')
            continue;
        // Ids are NUL-terminated texts.
        const std::string argument = std::string(line.c_str() + 2);
        switch (line[0]) {
        case 'E':
            exposure.Expose(argument.c_str());
            reference.Expose(argument);
            exposed.push_back(argument);
            break;
        case 'Q':
            Check(exposure.IsExposed(argument.c_str()) == reference.IsExposed(argument));
            break;
        case 'X': {
            const size_t space = argument.find(' ');
            const std::string prefix = argument.substr(0, space);
            const bool replaced = space != std::string::npos;
            const std::string replacement = replaced ? argument.substr(space + 1) : std::string();
            CSkinModelExposure target;
            exposure.ExposeInto(target, prefix.c_str(), replaced ? replacement.c_str() : nullptr);
            const std::string match = prefix.empty() ? std::string() : prefix + ".";
            for (const std::string& entry : reference.GetEntries()) {
                std::string moved = entry;
                if (!match.empty() && entry.compare(0, match.size(), match) == 0)
                    moved = replaced ? replacement + entry.substr(match.size() - 1) : entry.substr(match.size());
                Check(moved.empty() || target.IsExposed(moved.c_str()));
            }
            break;
        }
        default:
            break;
        }
    }
    for (const std::string& id : exposed)
        for (const std::string& entry : Closure(id))
            Check(exposure.IsExposed(entry.c_str()));
    return 0;
}
