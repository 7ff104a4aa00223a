#pragma once

#include "Common/Pellit/Core/DynamicVector.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Pellit::Core {

// The framework's 8-bit text value: a NUL-terminated byte sequence, no character set assumed.
// The vector's count includes the terminator; an empty string needs no buffer and always reads as "",
// never as null. A plain value: no lock.
class CCharString
{
public:
    using TextVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier<char>>;

    CCharString() noexcept = default;
    CCharString(const char* text); // NOLINT: implicit by design, texts pass as strings everywhere
    // With adopt set, takes the array-new buffer as its own; otherwise copies it.
    CCharString(const char* text, bool adopt);
    CCharString(const CCharString& other);
    CCharString(CCharString&& other) noexcept;
    ~CCharString() = default;

    CCharString& operator=(const CCharString& other);
    CCharString& operator=(CCharString&& other) noexcept;
    CCharString& operator=(const char* text);

    void Assign(const char* text, bool shrink = false);
    void Assign(const CCharString& source, bool shrink = false);
    // The first n characters of source (all when n exceeds its length); empty, buffer released, when n < 1.
    void Assign(const CCharString& source, int32_t n, bool shrink = false);
    // Characters first..last inclusive; last == -1 or beyond the end means to the end.
    void Assign(const CCharString& source, int32_t first, int32_t last, bool shrink = false);
    // n bytes taken as they are; the caller includes the terminator in n.
    void Assign(int32_t n, const char* bytes, bool shrink = false);

    // Takes an array-new buffer (null: releases the buffer).
    void Adopt(char* buffer);
    // Hands the buffer to the caller (release with delete[]); null when there was none.
    char* Detach() noexcept;
    // A new array-new copy of the text with its terminator; the caller releases it.
    char* Duplicate() const;
    void Clear(bool shrink = false);

    const char* c_str() const noexcept { return text.count < 2 ? EmptyText() : text.data; }
    char* GetBuffer() noexcept { return text.data; }
    const char* GetBuffer() const noexcept { return text.data; }
    int32_t GetLength() const noexcept { return text.count < 1 ? 0 : text.count - 1; }
    bool IsEmpty() const noexcept { return text.count < 2; }
    // Pointer to character i for 0 <= i <= length (the length gives the terminator); null otherwise.
    const char* GetPointerAt(int32_t i) const noexcept;
    char* GetPointerAt(int32_t i) noexcept;

    bool operator==(const CCharString& other) const noexcept;
    bool operator==(const char* other) const noexcept;
    bool operator!=(const CCharString& other) const noexcept { return !(*this == other); }
    bool operator!=(const char* other) const noexcept { return !(*this == other); }
    // strcmp order, bytes compared as unsigned values.
    bool operator<(const CCharString& other) const noexcept;

    int32_t Find(char c, int32_t start = 0) const noexcept;
    int32_t Find(const char* needle, int32_t start = 0) const noexcept;
    // Last index <= start holding c; a start outside 0..length means from the end.
    int32_t ReverseFind(char c, int32_t start = -1) const noexcept;
    int32_t Count(const char* needle) const noexcept;
    void Mid(int32_t first, int32_t last, CCharString& out) const;

    void Append(const char* text, bool shrink = false);
    void Append(const CCharString& other, bool shrink = false);
    void Append(const char* bytes, int32_t n, bool shrink = false);
    void Insert(const char* text, int32_t position);
    void Truncate(int32_t n, bool shrink = false);
    // Replaces every non-overlapping occurrence; returns how many. to must not be null.
    int32_t Replace(const char* from, const char* to);
    void Reserve(int32_t n, bool shrink = false);
    // printf-style, numbers in the "C" locale whatever the process locale.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void MakeLower() noexcept;
    void MakeUpper() noexcept;

    // strtol rules, 32-bit saturated; always stores the result (0 when nothing parsed); true when
    // at least one character was consumed.
    bool ToInt(int32_t* out, int32_t base = 10) const noexcept;
    // strtod rules in the "C" locale.
    bool ToDouble(double* out) const noexcept;

    // The underlying text vector, for code that reads it directly.
    const TextVector& GetVector() const noexcept { return text; }

    // The shared empty text every empty string reads. Writable storage only so that a NUL written
    // through GetPointerAt on an empty string is harmless; it always holds "".
    static const char* EmptyText() noexcept { return sharedEmpty; }

private:
    void SetText(const char* bytes, int32_t n, bool shrink);
    void ReleaseBuffer() noexcept;

    static inline char sharedEmpty[1] = {};

    TextVector text;
};

} // namespace Pellit::Core

// 64-bit FNV-1a over the text's bytes, as the hash maps keyed by strings use it.
template <>
struct std::hash<Pellit::Core::CCharString>
{
    size_t operator()(const Pellit::Core::CCharString& s) const noexcept
    {
        uint64_t h = 14695981039346656037ull;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s.c_str()); *p; ++p)
            h = (h ^ *p) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
