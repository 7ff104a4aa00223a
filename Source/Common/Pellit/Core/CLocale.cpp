/*
 * Parses and prints numbers in one shared "C" locale, falling back to the current locale if that
 * one could not be created.
 */
#include "Common/Pellit/Core/CLocale.h"

#include <cstdlib>

namespace Pellit::Core {

locale_t GetCLocale() noexcept
{
    // Created on the first call, once even when several threads arrive together.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

CScopedCLocale::CScopedCLocale() noexcept : previous(static_cast<locale_t>(nullptr))
{
    if (const locale_t c = GetCLocale())
        previous = uselocale(c);
}

CScopedCLocale::~CScopedCLocale()
{
    // Null when the constructor switched nothing, so there is nothing to restore.
    if (previous)
        uselocale(previous);
}

double StrToDoubleC(const char* s, char** end) noexcept
{
    if (const locale_t c = GetCLocale())
        return strtod_l(s, end, c);
    return std::strtod(s, end);
}

long StrToLongC(const char* s, char** end, int base) noexcept
{
    if (const locale_t c = GetCLocale())
        return strtol_l(s, end, base, c);
    return std::strtol(s, end, base);
}

} // namespace Pellit::Core
