#pragma once

#include <locale.h>

namespace Pellit::Core {

// The "C" numeric locale, created once and shared; never installed process-wide.
locale_t GetCLocale() noexcept;

// Makes the calling thread print and parse numbers in the "C" locale for the scope's life.
class CScopedCLocale
{
public:
    CScopedCLocale() noexcept;
    ~CScopedCLocale();
    CScopedCLocale(const CScopedCLocale&) = delete;
    CScopedCLocale& operator=(const CScopedCLocale&) = delete;

private:
    locale_t previous;
};

// strtod and strtol in the "C" locale, whatever the process or thread locale.
double StrToDoubleC(const char* s, char** end) noexcept;
long StrToLongC(const char* s, char** end, int base) noexcept;

} // namespace Pellit::Core
