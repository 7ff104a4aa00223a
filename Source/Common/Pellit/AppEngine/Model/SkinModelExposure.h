#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"

#include <set>
#include <string>
#include <unordered_set>

namespace Pellit::AppEngine {

// The model's id sets (required, exposed, persistent): an id brings every shorter id that leads to it
// (a.b.c brings a and a.b; x[1][2] brings x and x[1]), and an id holding "*" is a pattern matching many
// ids. A shorter id made of stars alone is not brought: "*.min" would otherwise bring "*", which matches
// every id. Used on the thread that reads the skin and fills its model.
class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    // What one id brings besides itself: its first MaxPrefixes prefixes, none when it is longer than
    // MaxPrefixedLength.
    static constexpr int MaxPrefixes = 64;
    static constexpr size_t MaxPrefixedLength = 1024;

    void Expose(const char* id) override;
    bool IsExposed(const char* id) const override;
    // Exposes every entry into target; entries that start with prefix + "." lose that prefix, replaced
    // by replacement when one is given.
    void ExposeInto(ISkinModelExposure& target, const char* prefix, const char* replacement) const;
    void Clear() override;

    // Adds the entry alone (a pattern when it holds "*"); null and empty are ignored.
    void AddId(const char* id);

private:
    void AddPrefix(const std::string& text, size_t length);

    std::unordered_set<std::string> ids;
    std::set<std::string> patterns;
};

} // namespace Pellit::AppEngine
