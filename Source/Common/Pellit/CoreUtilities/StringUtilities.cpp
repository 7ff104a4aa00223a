/*
 * Searches, parses, changes and matches plain C strings, and supplies hashing and equality for
 * maps keyed by them. Lengths and positions are int32_t, with -1 for a failed search, while the
 * two number parsers return how many characters they consumed, so 0 means no number. Case handling
 * covers ASCII letters only and doesn't depend on the locale.
 */
#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include "Common/Pellit/Core/CLocale.h"

#include <climits>
#include <cstring>

namespace Pellit::CoreUtilities {

namespace {

char Fold(char c, bool caseSensitive) noexcept
{
    return (!caseSensitive && c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int32_t StrLength(const char* s) noexcept
{
    if (!s)
        return 0;
    const size_t n = std::strlen(s);
    // Saturates instead of wrapping to a negative length, which would upset the range checks of
    // the searches below.
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

bool StrEquals(const char* a, const char* b) noexcept
{
    if (!a || !b)
        return !a && !b;
    return std::strcmp(a, b) == 0;
}

int32_t StrFind(const char* s, char c, int32_t start) noexcept
{
    const int32_t length = StrLength(s);
    if (!s || start < 0 || start > length)
        return -1;
    // Runs up to and including the terminator, so searching for '\0' returns the length.
    for (int32_t i = start; i <= length; ++i)
        if (s[i] == c)
            return i;
    return -1;
}

int32_t StrFindString(const char* s, const char* needle, int32_t start) noexcept
{
    if (!s || !needle || start < 0 || start >= StrLength(s))
        return -1;
    const char* hit = std::strstr(s + start, needle);
    return hit ? static_cast<int32_t>(hit - s) : -1;
}

int32_t StrCSpan(const char* s, const char* set, int32_t start) noexcept
{
    if (!s || start < 0 || start >= StrLength(s))
        return -1;
    // The result is relative to start, unlike the positions from StrFind: "ab,c" with set "," and
    // start 1 gives 1, not 2. A null set gives the whole remaining length.
    return static_cast<int32_t>(std::strcspn(s + start, set ? set : ""));
}

int32_t StrReverseFind(const char* s, char c, int32_t start) noexcept
{
    if (!s)
        return -1;
    const int32_t length = StrLength(s);
    // A start of 0 selects the end, so the default argument searches the whole string.
    const int32_t from = (start > 0 && start < length) ? start : length;
    for (int32_t i = from; i >= 0; --i)
        if (s[i] == c)
            return i;
    return -1;
}

int32_t StrToInt(const char* s, int32_t* out, int32_t base) noexcept
{
    if (!s)
        return 0;
    char* end = const_cast<char*>(s);
    const long v = Core::StrToLongC(s, &end, base);
    // Written even when no digits were read, so callers must test the returned count. The clamp
    // matters where long has 64 bits: "3000000000" stores 2147483647 and still returns 10.
    if (out)
        *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return static_cast<int32_t>(end - s);
}

int32_t StrToDouble(const char* s, double* out) noexcept
{
    if (!s)
        return 0;
    char* end = const_cast<char*>(s);
    const double v = Core::StrToDoubleC(s, &end);
    if (out)
        *out = v;
    return static_cast<int32_t>(end - s);
}

void StrCapitalize(char* s) noexcept
{
    if (s && *s >= 'a' && *s <= 'z')
        *s = static_cast<char>(*s - 'a' + 'A');
}

void StrToUpper(char* s) noexcept
{
    for (; s && *s; ++s)
        if (*s >= 'a' && *s <= 'z')
            *s = static_cast<char>(*s - 'a' + 'A');
}

void StrToLower(char* s) noexcept
{
    for (; s && *s; ++s)
        if (*s >= 'A' && *s <= 'Z')
            *s = static_cast<char>(*s - 'A' + 'a');
}

// Greedy matching that only ever returns to the last '*', which is enough because a later '*' can
// absorb whatever an earlier one could have. For "abcbd" against "a*bd", the first "b" fits but
// "c" is not "d", so the '*' grows to "bc" and "bd" then matches.
bool StrMatchWildcard(const char* text, const char* pattern, bool caseSensitive, char terminator) noexcept
{
    if (!text)
        text = "";
    if (!pattern)
        pattern = "";
    auto ended = [terminator](const char* s, int32_t i) { return s[i] == '\0' || s[i] == terminator; };
    int32_t t = 0;
    int32_t p = 0;
    // After the last '*': where its run resumes in the pattern, and where it began in the text.
    int32_t starP = -1;
    int32_t starT = -1;
    while (!ended(text, t)) {
        // A '*' is a wildcard even where the text holds a '*' too.
        if (!ended(pattern, p) && pattern[p] == '*') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (!ended(pattern, p) && Fold(text[t], caseSensitive) == Fold(pattern[p], caseSensitive)) {
            ++t;
            ++p;
            continue;
        }
        if (starP < 0)
            return false;
        // The last '*' takes one more character.
        p = starP;
        t = ++starT;
    }
    // The text is used up, so remaining '*' stand for empty runs; anything else left in the
    // pattern means no match.
    while (!ended(pattern, p) && pattern[p] == '*')
        ++p;
    return ended(pattern, p);
}

bool ContainsWildcard(const char* s) noexcept { return s && std::strchr(s, '*') != nullptr; }

bool IsSafeFloatFormat(const char* format) noexcept
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // The test of *p is needed because strchr also finds the terminator of its set, and the
        // scan would otherwise run past the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (*p == 'l')
            ++p;
        // Also turns away a '*' width or precision, which no step above consumes, and a format
        // that ends inside a conversion.
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

bool CCharEquals::operator()(const char* a, const char* b) const noexcept { return std::strcmp(a, b) == 0; }

size_t CCharHash::operator()(const char* s) const noexcept
{
    uint64_t h = 14695981039346656037ull;
    // Bytes are read as unsigned so that the hash doesn't depend on the signedness of char. Null
    // hashes like an empty string, though CCharEquals doesn't accept it.
    for (const unsigned char* q = reinterpret_cast<const unsigned char*>(s); q && *q; ++q)
        h = (h ^ *q) * 1099511628211ull;
    return static_cast<size_t>(h);
}

} // namespace Pellit::CoreUtilities
