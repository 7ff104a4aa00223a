/*
 * Maps an attribute's text to a numeric code by searching a fixed word table, with one fallback
 * code per table.
 */
#include "Common/Pellit/SkinEngine/Keywords.h"

#include <cstring>

namespace Pellit::AppEngine {

namespace {

struct Keyword
{
    const char* word;
    int32_t code;
};

constexpr Keyword kResponseCurves[] = {{"exp", 7},  {"log", 5},   {"exp1", 10}, {"log1", 2},   {"exp2", 11},
                                       {"log2", 1}, {"exp3", 12}, {"log3", 0},  {"square", 8}, {"square_root", 4}};
constexpr Keyword kParamTypes[] = {{"boolean", 0}, {"integer", 1}, {"enumeration", 1}};

// N is deduced from the table, so an added row is searched without further change. A missing
// attribute and an unmatched word give the same fallback, so callers cannot tell them apart: "Log"
// yields 6 for a response curve, just like no attribute.
template <size_t N>
int32_t Lookup(const Containers::IConstNamedAttributes& attributes, const char* name, const Keyword (&words)[N],
               int32_t fallback)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return fallback;
    for (const Keyword& k : words) {
        if (std::strcmp(value, k.word) == 0)
            return k.code;
    }
    return fallback;
}

} // namespace

int32_t ParseResponseCurveKeyword(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Lookup(attributes, name, kResponseCurves, 6);
}

int32_t ParseParamTypeKeyword(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Lookup(attributes, name, kParamTypes, 2);
}

} // namespace Pellit::AppEngine
