#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pellit::DataModel::Objects {

namespace {

constexpr double TwoPow63 = 9223372036854775808.0;

bool IsTwoState(int32_t type) noexcept { return type == 0 || type == 3; }

// floor(y + 0.5), or y + 0.5 itself outside the signed 64-bit range (and for NaN).
double RoundHalfUp(double y) noexcept
{
    const double shifted = y + 0.5;
    if (!(shifted >= -TwoPow63 && shifted < TwoPow63))
        return shifted;
    return std::floor(shifted);
}

} // namespace

double QuantizeParamValue(double value, double min, double max, int32_t type) noexcept
{
    if (IsTwoState(type))
        return (value - min) > (max - min) * 0.5 ? max : min;
    if (type == 1) {
        if (value == 0.0)
            return 0.0;
        return value > 0.0 ? RoundHalfUp(value) : -RoundHalfUp(-value);
    }
    return value;
}

bool ParseValueText(const char* text, double* value, int32_t type) noexcept
{
    if (!text)
        return false;
    if (type == 1 || IsTwoState(type)) {
        // 32 bits, as the C library's strtol of the platform the values are stored for.
        int32_t integer = 0;
        if (CoreUtilities::StrToInt(text, &integer, 10) > 0) {
            if (value)
                *value = integer;
            return true;
        }
        if (type == 1)
            return false;
        double word = 0.0;
        if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
            word = 1.0;
        else if (std::strcmp(text, "false") != 0 && std::strcmp(text, "no") != 0)
            return false;
        if (value)
            *value = word;
        return true;
    }
    double real = 0.0;
    if (CoreUtilities::StrToDouble(text, &real) == 0)
        return false;
    if (value)
        *value = real;
    return true;
}

void FormatNumberText(double value, char** text, int32_t type)
{
    if (!text)
        return;
    char area[512];
    int written;
    {
        Core::CScopedCLocale cLocale;
        written = std::snprintf(area, sizeof area, (type == 1 || IsTwoState(type)) ? "%.0f" : "%.2f", value);
    }
    if (written < 0)
        area[0] = '\0';
    const size_t length = std::strlen(area) + 1;
    *text = new char[length];
    std::memcpy(*text, area, length);
}

double RoundToSignificantDigits(double x, int32_t digits) noexcept
{
    if (x < 0.0)
        return -RoundToSignificantDigits(-x, digits);
    if (x == 0.0 || !std::isfinite(x))
        return x;
    if (digits <= 0)
        return RoundHalfUp(x);
    const int64_t k = static_cast<int64_t>(std::trunc(std::log10(x) + 1.0));
    const int64_t p = static_cast<int64_t>(digits) - k;
    uint64_t bits = static_cast<uint64_t>(p < 0 ? -p : p);
    double f = 1.0;
    double square = 10.0;
    while (bits != 0) {
        if (bits & 1u)
            f *= square;
        square *= square;
        bits >>= 1;
    }
    const double scale = p >= 0 ? f : 1.0 / f;
    // Beyond the range of a double no rounding can be expressed: keep the value.
    if (!std::isfinite(scale) || scale == 0.0 || !std::isfinite(x * scale))
        return x;
    return RoundHalfUp(x * scale) / scale;
}

} // namespace Pellit::DataModel::Objects
