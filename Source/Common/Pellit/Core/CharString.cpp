/*
 * Implements an owned, zero-terminated string over a dynamic vector of chars whose count includes
 * the terminator, so "abc" has count 4. Constructors, assignments and formatting mostly end in
 * SetText, which copies the bytes, or in ReleaseBuffer, which leaves no buffer at all. Both states
 * read as an empty string where there is no text. Sources may point into the string's own buffer,
 * so the writing methods copy such bytes aside before they grow or overwrite it. Buffers are
 * allocated with new[] and pass in through Adopt and out through Detach.
 */
#include "Common/Pellit/Core/CharString.h"

#include "Common/Pellit/Core/CLocale.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Pellit::Core {

namespace {

// Capped one below INT32_MAX so that adding 1 for the terminator still fits in 32 bits.
int32_t Length32(const char* s) noexcept
{
    const size_t n = std::strlen(s);
    return n > static_cast<size_t>(INT32_MAX - 1) ? INT32_MAX - 1 : static_cast<int32_t>(n);
}

// Changes A to Z alone and ignores the locale, so the bytes of multi-byte UTF-8 characters stay
// intact.
char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

CCharString::CCharString(const char* source)
{
    if (source)
        SetText(source, Length32(source), true);
}

// With adopt the string takes over the buffer, which it will write to and free with delete[]. It
// must therefore come from new char[], despite the const pointer.
CCharString::CCharString(const char* source, bool adopt)
{
    if (adopt)
        Adopt(const_cast<char*>(source));
    else if (source)
        SetText(source, Length32(source), true);
}

CCharString::CCharString(const CCharString& other)
{
    // Measured up to the first zero byte, so anything behind an embedded zero is not copied.
    if (!other.IsEmpty())
        SetText(other.c_str(), Length32(other.c_str()), true);
}

CCharString::CCharString(CCharString&& other) noexcept : text(std::move(other.text)) {}

CCharString& CCharString::operator=(const CCharString& other)
{
    Assign(other, true);
    return *this;
}

CCharString& CCharString::operator=(CCharString&& other) noexcept
{
    if (this != &other)
        text = std::move(other.text);
    return *this;
}

CCharString& CCharString::operator=(const char* source)
{
    Assign(source, true);
    return *this;
}

// Copies n bytes and a terminator; the bytes may lie inside this string's own buffer.
void CCharString::SetText(const char* bytes, int32_t n, bool shrink)
{
    if (n < 0)
        n = 0;
    const bool inside = text.data && bytes >= text.data && bytes < text.data + text.capacity;
    if (inside) {
        // The string already holds exactly these bytes.
        if (bytes == text.data && n == GetLength())
            return;
        // A reallocation would free the source and an in-place copy could overlap it. The copy
        // lies outside the buffer, so the nested call does not come back here.
        std::unique_ptr<char[]> copy(new char[static_cast<size_t>(n) + 1]);
        std::memcpy(copy.get(), bytes, static_cast<size_t>(n));
        copy[n] = '\0';
        SetText(copy.get(), n, shrink);
        return;
    }
    // The old content need not survive a reallocation: empty the count first so that nothing is copied.
    text.count = 0;
    text.SetCount(n + 1, shrink);
    if (n > 0)
        std::memcpy(text.data, bytes, static_cast<size_t>(n));
    text.data[n] = '\0';
}

// Leaves data null with count and capacity at 0; the three must change together, as the vector
// relies on them.
void CCharString::ReleaseBuffer() noexcept
{
    delete[] text.data;
    text.data = nullptr;
    text.count = text.capacity = 0;
}

void CCharString::Assign(const char* source, bool shrink)
{
    if (!source) {
        ReleaseBuffer();
        return;
    }
    // Assigning the string's own text start changes nothing, and shrink is ignored.
    if (source == text.data && text.count >= 1)
        return;
    SetText(source, Length32(source), shrink);
}

void CCharString::Assign(const CCharString& source, bool shrink)
{
    if (&source == this)
        return;
    if (source.IsEmpty()) {
        // An empty string costs no allocation: a buffer is only kept if there is one.
        if (text.data)
            SetText("", 0, shrink);
        return;
    }
    SetText(source.c_str(), Length32(source.c_str()), shrink);
}

void CCharString::Assign(const CCharString& source, int32_t n, bool shrink)
{
    if (n < 1) {
        ReleaseBuffer();
        return;
    }
    const int32_t length = source.GetLength();
    // An n beyond the end takes the whole source: from "abcdef", 3 gives "abc" and 10 gives all
    // six characters. The source may be this string, as SetText handles its own buffer.
    SetText(source.c_str(), n > length ? length : n, shrink);
}

// Both ends are inclusive and a last of -1 means up to the end: from "abcdef", 1 to 3 gives "bcd"
// and 4 to -1 gives "ef". A negative first counts as 0.
void CCharString::Assign(const CCharString& source, int32_t first, int32_t last, bool shrink)
{
    const int32_t length = source.GetLength();
    if (first < 0)
        first = 0;
    if (first >= length) {
        ReleaseBuffer();
        return;
    }
    if (last == -1 || last >= length)
        last = length - 1;
    // A reversed range gives an empty string with a buffer, whereas a first beyond the text
    // releases the buffer.
    if (last < first) {
        SetText("", 0, shrink);
        return;
    }
    SetText(source.c_str() + first, last - first + 1, shrink);
}

void CCharString::Assign(int32_t n, const char* bytes, bool shrink)
{
    if (n < 1 || !bytes) {
        ReleaseBuffer();
        return;
    }
    // Taken as they are: the terminator is the caller's last byte; one more is kept behind the count
    // only so that a missing terminator can never make c_str run off the buffer.
    const bool inside = text.data && bytes >= text.data && bytes < text.data + text.capacity;
    std::unique_ptr<char[]> copy;
    if (inside) {
        copy.reset(new char[static_cast<size_t>(n)]);
        std::memcpy(copy.get(), bytes, static_cast<size_t>(n));
        bytes = copy.get();
    }
    text.count = 0;
    text.SetCount(n, shrink);
    std::memcpy(text.data, bytes, static_cast<size_t>(n));
    // Three bytes "abc" grow the count to 4 for the added zero; four bytes that already end in
    // zero keep count 4.
    if (text.data[n - 1] != '\0') {
        text.SetCount(n + 1, false);
        text.data[n] = '\0';
    }
}

void CCharString::Adopt(char* buffer)
{
    // Adopting the buffer already held must stop here, or ReleaseBuffer would free it before it is
    // stored again.
    if (buffer == text.data && buffer)
        return;
    ReleaseBuffer();
    if (!buffer)
        return;
    text.data = buffer;
    // The real allocation size is unknown, so the capacity is taken from the text, which must be
    // zero-terminated.
    text.count = text.capacity = Length32(buffer) + 1;
}

// The caller becomes the owner and frees the result with delete[]. It is null when the string had
// no buffer.
char* CCharString::Detach() noexcept
{
    char* buffer = text.data;
    // A buffer with count 0 has no terminator yet, and the caller would read it as text.
    if (buffer && text.count < 1)
        buffer[0] = '\0';
    text.data = nullptr;
    text.count = text.capacity = 0;
    return buffer;
}

// The result is the caller's to delete[]. An empty string still yields a one-byte buffer holding
// the terminator, not null.
char* CCharString::Duplicate() const
{
    const int32_t length = GetLength();
    char* copy = new char[static_cast<size_t>(length) + 1];
    std::memcpy(copy, c_str(), static_cast<size_t>(length) + 1);
    return copy;
}

void CCharString::Clear(bool shrink)
{
    if (shrink) {
        ReleaseBuffer();
        return;
    }
    // The buffer stays for reuse, and the count of 1 stands for the terminator alone.
    if (text.data) {
        text.data[0] = '\0';
        text.count = 1;
    }
}

const char* CCharString::GetPointerAt(int32_t i) const noexcept
{
    // i equal to the length is allowed and points at the terminator.
    if (i < 0 || i > GetLength())
        return nullptr;
    return c_str() + i;
}

char* CCharString::GetPointerAt(int32_t i) noexcept
{
    if (i < 0 || i > GetLength())
        return nullptr;
    // Without text there may be no buffer to point into, so sharedEmpty stands in for it.
    return (text.count < 2 ? sharedEmpty : text.data) + i;
}

bool CCharString::operator==(const CCharString& other) const noexcept
{
    return std::strcmp(c_str(), other.c_str()) == 0;
}

bool CCharString::operator==(const char* other) const noexcept { return std::strcmp(c_str(), other ? other : "") == 0; }

bool CCharString::operator<(const CCharString& other) const noexcept
{
    return std::strcmp(c_str(), other.c_str()) < 0; // strcmp compares as unsigned char
}

int32_t CCharString::Find(char c, int32_t start) const noexcept
{
    const int32_t length = GetLength();
    if (start < 0 || start > length)
        return -1;
    const char* s = c_str();
    // The range includes the terminator, so searching for a zero character returns the length.
    for (int32_t i = start; i <= length; ++i)
        if (s[i] == c)
            return i;
    return -1;
}

int32_t CCharString::Find(const char* needle, int32_t start) const noexcept
{
    // A start at the length is refused here, unlike in the search for a character. An empty needle
    // matches at start itself, but is not found in an empty string.
    if (!needle || start < 0 || start >= GetLength())
        return -1;
    const char* s = c_str();
    const char* hit = std::strstr(s + start, needle);
    return hit ? static_cast<int32_t>(hit - s) : -1;
}

// A start out of range means from the end: in "abcabc", 'b' is found at 4 from -1, and at 1 from
// 3.
int32_t CCharString::ReverseFind(char c, int32_t start) const noexcept
{
    const int32_t length = GetLength();
    if (start < 0 || start > length)
        start = length;
    const char* s = c_str();
    for (int32_t i = start; i >= 0; --i)
        if (s[i] == c)
            return i;
    return -1;
}

int32_t CCharString::Count(const char* needle) const noexcept
{
    // An empty needle would match without advancing and the loop would not end.
    if (!needle || !*needle)
        return 0;
    const size_t step = std::strlen(needle);
    int32_t n = 0;
    // Continues behind each hit, so matches do not overlap: "aa" occurs twice in "aaaa".
    for (const char* p = std::strstr(c_str(), needle); p; p = std::strstr(p + step, needle))
        ++n;
    return n;
}

void CCharString::Mid(int32_t first, int32_t last, CCharString& out) const
{
    if (&out == this) {
        CCharString copy(*this);
        out.Assign(copy, first, last, false);
        return;
    }
    out.Assign(*this, first, last, false);
}

void CCharString::Append(const char* source, bool shrink)
{
    if (!source || !*source)
        return;
    Append(source, Length32(source), shrink);
}

void CCharString::Append(const CCharString& other, bool shrink)
{
    if (other.IsEmpty())
        return;
    Append(other.c_str(), other.GetLength(), shrink);
}

void CCharString::Append(const char* bytes, int32_t n, bool shrink)
{
    // n of 0 passes even with null bytes, and still leaves a terminated buffer.
    if (n < 0 || (!bytes && n > 0))
        return;
    // The bytes may come from this very buffer, which the growth may move.
    const bool inside = text.data && bytes >= text.data && bytes < text.data + text.capacity;
    std::unique_ptr<char[]> copy;
    if (inside && n > 0) {
        copy.reset(new char[static_cast<size_t>(n)]);
        std::memcpy(copy.get(), bytes, static_cast<size_t>(n));
        bytes = copy.get();
    }
    const int32_t length = GetLength();
    text.SetCount(length + n + 1, shrink);
    if (n > 0)
        std::memcpy(text.data + length, bytes, static_cast<size_t>(n));
    text.data[length + n] = '\0';
}

void CCharString::Insert(const char* source, int32_t position)
{
    const int32_t length = GetLength();
    if (!source || position < 0 || position > length)
        return;
    const int32_t n = Length32(source);
    if (n == 0)
        return;
    // Both copies are made before the buffer grows, since growth may move it and the insertion
    // overwrites the tail. Inserting "cd" at 2 into "abef" saves "ef", writes "cd" at 2 and puts
    // "ef" with its terminator at 4.
    CCharString tail(c_str() + position);
    CCharString inserted(source); // may point into this buffer
    text.SetCount(length + n + 1, false);
    std::memcpy(text.data + position, inserted.c_str(), static_cast<size_t>(n));
    std::memcpy(text.data + position + n, tail.c_str(), static_cast<size_t>(length - position) + 1);
}

void CCharString::Truncate(int32_t n, bool shrink)
{
    if (n < 0)
        n = 0;
    // This only shortens; a string that is already short enough is left alone, even with shrink.
    if (n >= GetLength())
        return;
    text.SetCount(n + 1, shrink);
    text.data[n] = '\0';
}

// Counts the hits first, so that the result can be allocated once at its exact size, and returns
// their number. A null from counts as no hit, a null to as empty text.
int32_t CCharString::Replace(const char* from, const char* to)
{
    const int32_t n = Count(from);
    if (n == 0)
        return 0;
    if (!to)
        to = "";
    const int64_t fromLength = static_cast<int64_t>(std::strlen(from));
    const int64_t toLength = static_cast<int64_t>(std::strlen(to));
    // "a-b-c" with "-" replaced by "::" gives 5 + (2 - 1) * 2 = 7. In 64 bits the product cannot
    // wrap before the limit check below.
    const int64_t newLength = GetLength() + (toLength - fromLength) * n;
    if (newLength <= 0) {
        ReleaseBuffer();
        return n;
    }
    if (newLength >= INT32_MAX)
        throw std::bad_alloc();
    char* result = new char[static_cast<size_t>(newLength) + 1];
    char* out = result;
    const char* in = c_str();
    // Steps over hits just as Count does; a different stepping would no longer match the size
    // allocated.
    for (const char* hit = std::strstr(in, from); hit; hit = std::strstr(in, from)) {
        std::memcpy(out, in, static_cast<size_t>(hit - in));
        out += hit - in;
        std::memcpy(out, to, static_cast<size_t>(toLength));
        out += toLength;
        in = hit + fromLength;
    }
    std::memcpy(out, in, std::strlen(in) + 1);
    // Freed last, because in, from and to may all point into the old buffer.
    delete[] text.data;
    text.data = result;
    text.count = text.capacity = static_cast<int32_t>(newLength) + 1;
    return n;
}

void CCharString::Reserve(int32_t n, bool shrink)
{
    if (n < 0)
        n = 0;
    const int32_t length = GetLength();
    // Gives a string without a buffer its terminator, so that the count kept below is at least 1.
    if (text.count < 1) {
        text.SetCount(1, false);
        text.data[0] = '\0';
    }
    const int32_t wanted = n > length ? n : length;
    if (wanted + 1 > text.capacity || shrink) {
        // SetCount is used for its capacity, then the count goes back: "abc" with n 10 gets room
        // for 11 chars and still has count 4.
        const int32_t keep = text.count;
        text.SetCount(wanted + 1, shrink);
        text.count = keep;
    }
}

void CCharString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CCharString::FormatV(const char* format, va_list args)
{
    if (format == nullptr) {
        SetText("", 0, false);
        return;
    }
    // Formatted aside first: the arguments may point into this string's own buffer.
    CScopedCLocale cLocale;
    char local[256];
    va_list copy;
    // The first vsnprintf uses up its argument list; the second pass, for long results, needs args
    // untouched.
    va_copy(copy, args);
    const int written = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (written < 0) {
        Clear(false);
        return;
    }
    // written leaves out the terminator, so 255 characters still fit in local and 256 take the
    // heap path.
    if (static_cast<size_t>(written) < sizeof local) {
        SetText(local, written, false);
        return;
    }
    std::unique_ptr<char[]> big(new char[static_cast<size_t>(written) + 1]);
    std::vsnprintf(big.get(), static_cast<size_t>(written) + 1, format, args);
    SetText(big.get(), written, false);
}

void CCharString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CCharString::AppendFormatV(const char* format, va_list args)
{
    // Formatted in a separate string, so arguments that point into this one stay valid until
    // Append. A failed format appends nothing.
    CCharString formatted;
    formatted.FormatV(format, args);
    Append(formatted);
}

void CCharString::MakeLower() noexcept
{
    // An empty string may have no buffer for the loop to read.
    if (IsEmpty())
        return;
    for (char* p = text.data; *p; ++p)
        *p = LowerAscii(*p);
}

void CCharString::MakeUpper() noexcept
{
    if (IsEmpty())
        return;
    for (char* p = text.data; *p; ++p)
        *p = UpperAscii(*p);
}

// Returns whether a number was found at the start; text behind it is accepted, so "12px" gives 12
// and true. Without a number, out receives 0. out may be null.
bool CCharString::ToInt(int32_t* out, int32_t base) const noexcept
{
    const char* s = c_str();
    // Starts at s, so a call that stores no end position counts as no number found.
    char* end = const_cast<char*>(s);
    const long v = StrToLongC(s, &end, base);
    // Saturates where long is wider than 32 bits: "99999999999" gives 2147483647 and still returns
    // true.
    const int32_t r = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    if (out)
        *out = end == s ? 0 : r;
    return end != s;
}

bool CCharString::ToDouble(double* out) const noexcept
{
    const char* s = c_str();
    char* end = const_cast<char*>(s);
    // The decimal point is a dot in any user locale: "1.5" gives 1.5, while "1,5" stops at the
    // comma and gives 1.
    const double v = StrToDoubleC(s, &end);
    if (out)
        *out = end == s ? 0.0 : v;
    return end != s;
}

} // namespace Pellit::Core
