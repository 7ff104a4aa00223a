#pragma once

#include "Common/Pellit/Core/CharString.h"

#include <cstddef>
#include <cstdint>

namespace Pellit::CoreUtilities {

// Free C-string helpers; each accepts null where its comment says so.

// strlen; 0 for null.
int32_t StrLength(const char* s) noexcept;
// Byte equality; when either is null, true only when both are.
bool StrEquals(const char* a, const char* b) noexcept;
// First index >= start holding c, the terminator included; -1 for null s or start beyond the length.
int32_t StrFind(const char* s, char c, int32_t start = 0) noexcept;
// First occurrence of needle from start on; -1 when start >= strlen(s) (null s has length 0).
int32_t StrFindString(const char* s, const char* needle, int32_t start = 0) noexcept;
// strcspn counted from start; -1 when start >= strlen(s).
int32_t StrCSpan(const char* s, const char* set, int32_t start = 0) noexcept;
// Last index at or before start holding c; a start of 0 or less, or at or beyond the length, means
// from the end. -1 for null s or when there is none.
int32_t StrReverseFind(const char* s, char c, int32_t start = 0) noexcept;
// strtol ("C" locale, 32-bit saturated): characters consumed; 0 for null (out unchanged).
int32_t StrToInt(const char* s, int32_t* out, int32_t base = 10) noexcept;
// strtod ("C" locale): characters consumed; 0 for null (out unchanged).
int32_t StrToDouble(const char* s, double* out) noexcept;
// ASCII-only case changes in place; nothing for null.
void StrCapitalize(char* s) noexcept;
void StrToUpper(char* s) noexcept;
void StrToLower(char* s) noexcept;
// '*' in pattern stands for any run of characters, an empty one too. A string also ends at the
// terminator character (0 for none).
bool StrMatchWildcard(const char* text, const char* pattern, bool caseSensitive = true,
                      char terminator = '\0') noexcept;
// True when s is not null and holds a '*'.
bool ContainsWildcard(const char* s) noexcept;
// True when a printf format taken from a skin or a file may be used with one double argument:
// exactly one floating conversion (f F e E g G a A) with flags, width and precision but no '*' and no
// length other than 'l', and otherwise only text and "%%". Null is not safe.
bool IsSafeFloatFormat(const char* format) noexcept;

// Key comparison of hash maps keyed by C strings: the strcmp rule, neither may be null.
class CCharEquals
{
public:
    virtual ~CCharEquals() = default;
    virtual bool operator()(const char* a, const char* b) const noexcept;
};

// 64-bit FNV-1a over a C string, the hash of maps keyed by C strings.
struct CCharHash
{
    size_t operator()(const char* s) const noexcept;
};

// Hash and equality of maps keyed by CCharString: 64-bit FNV-1a of the text, and operator==.
class CCharStringHash
{
public:
    size_t operator()(const Core::CCharString& s) const noexcept { return std::hash<Core::CCharString>()(s); }
};

class CCharStringEquals
{
public:
    bool operator()(const Core::CCharString& a, const Core::CCharString& b) const noexcept { return a == b; }
};

} // namespace Pellit::CoreUtilities
