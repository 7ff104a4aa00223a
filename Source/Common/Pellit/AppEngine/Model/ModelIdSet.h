#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"

#include <boost/unordered_set.hpp>

#include <string>
#include <vector>

namespace Pellit::AppEngine {

// A prefix-closed set of ids with "*" patterns: exposing "a.b[2].c" also exposes "a", "a.b" and
// "a.b[2]"; an entry holding '*' is a pattern matched against whole ids ("*" matches every id). Model
// thread only.
class CModelIdSet : public virtual ISkinModelExposure
{
public:
    // What one id brings besides itself: its first MaxPrefixes prefixes, none when it is longer than
    // MaxPrefixedLength.
    static constexpr int MaxPrefixes = 64;
    static constexpr size_t MaxPrefixedLength = 1024;

    void Expose(const char* id) override;
    bool IsExposed(const char* id) const override;
    void Clear() override;

private:
    void Insert(std::string id);

    boost::unordered_set<std::string> ids;
    std::vector<std::string> patterns;
};

} // namespace Pellit::AppEngine
