/*
 * Rounds parameter values and converts them to and from text, with the type code choosing the rule
 * in each function. Parsing doesn't quantize, so a two-state parameter can read as 5 from "5".
 */
#include "Common/Pellit/CoreUtilities/ParamValueConversions.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pellit::CoreUtilities {

namespace {

bool IsTwoState(int32_t type) noexcept { return type == 0 || type == 3; }

} // namespace

double QuantizeParamValue(double value, double min, double max, int32_t type) noexcept
{
    // The exact midpoint goes to min: with a range of 0 to 1, 0.5 gives 0.
    if (IsTwoState(type))
        return (value - min) > (max - min) * 0.5 ? max : min;
    if (type == 1) {
        // Without this, 0.0 would take the negative branch and come out as -0.0. Halves round away
        // from zero: -2.5 gives -3.
        if (value == 0.0)
            return value;
        return value > 0.0 ? std::floor(value + 0.5) : -std::floor(-value + 0.5);
    }
    return value;
}

bool ParseValueText(const char* text, double* out, int32_t type) noexcept
{
    if (!text)
        return false;
    if (type == 1 || IsTwoState(type)) {
        int32_t v = 0;
        // A leading number is enough, so "12abc" reads as 12; the words below must match whole and
        // in lower case.
        if (StrToInt(text, &v, 10) > 0) {
            if (out)
                *out = v;
            return true;
        }
        if (type == 1)
            return false;
        double word = 0.0;
        if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
            word = 1.0;
        else if (std::strcmp(text, "false") != 0 && std::strcmp(text, "no") != 0)
            return false;
        if (out)
            *out = word;
        return true;
    }
    double v = 0.0;
    if (StrToDouble(text, &v) == 0)
        return false;
    if (out)
        *out = v;
    return true;
}

void FormatNumberText(double value, char** out, int32_t type)
{
    if (!out)
        return;
    // Ample for any finite double: the longest "%.2f" result has a sign, 309 digits, a point and 2
    // decimals, 313 characters.
    char area[512];
    {
        Core::CScopedCLocale cLocale;
        const int n = std::snprintf(area, sizeof area, (type == 1 || IsTwoState(type)) ? "%.0f" : "%.2f", value);
        if (n < 0)
            area[0] = '\0';
    }
    const size_t length = std::strlen(area);
    *out = new char[length + 1];
    std::memcpy(*out, area, length + 1);
}

} // namespace Pellit::CoreUtilities
