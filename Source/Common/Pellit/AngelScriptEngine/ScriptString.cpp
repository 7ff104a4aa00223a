/*
 * Implements the script's string as one pointer to a block that holds size, capacity and bytes,
 * with no block needed for an empty string. Growth goes through Reserve, which asks ScriptMemory
 * for the block and raises the script exception on refusal; the changing methods then return false
 * and leave the text as it was. The free functions below adapt these methods to the engine's
 * calls, and the string factory shares one object among equal constants. RegisterScriptString has
 * to run first, then the array type's registration, then RegisterScriptStringUtilities, whose
 * declarations name array<string>.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptString.h"

#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"

#include <scriptarray.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

namespace Pellit::AngelScriptEngine {

using namespace AngelScript;

// Header and text share one allocation, so data runs on past its declared length. The byte at
// data[size] is kept 0, and size never exceeds capacity.
struct CScriptString::CRep
{
    size_t size;
    // Text bytes that fit, without the terminator.
    size_t capacity;
    char data[1];
};

namespace {

// What a block needs besides its text: the fields before data and the terminator. With 8-byte
// size_t this is 16 + 1 = 17.
constexpr size_t RepOverhead = offsetof(CScriptString::CRep, data) + 1;

// Only marks the active context and returns, so callers still need a result to hand back. Outside
// a running script it does nothing.
void RaiseOutOfRange()
{
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException("Out of range");
}

} // namespace

// Assign reads the old pointer, so rep has to be null before this body runs. A refused allocation
// leaves an empty string and a script exception; no C++ exception is thrown.
CScriptString::CScriptString(std::string_view text) { Assign(text); }

CScriptString::CScriptString(const CScriptString& other) { Assign(other.View()); }

CScriptString& CScriptString::operator=(const CScriptString& other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

// Free accepts null, which covers a string that never got a block.
CScriptString::~CScriptString() { ScriptMemory::Free(Rep()); }

// The pointer is copied bytewise, so rep needs neither the type nor the alignment of a CRep*.
CScriptString::CRep* CScriptString::Rep() const noexcept
{
    CRep* value = nullptr;
    std::memcpy(&value, rep, sizeof value);
    return value;
}

void CScriptString::SetRep(CRep* value) noexcept { std::memcpy(rep, &value, sizeof value); }

// Gives a terminated text even without a block, unlike MutableData, which gives null then.
const char* CScriptString::Data() const noexcept
{
    const CRep* value = Rep();
    return value != nullptr ? value->data : "";
}

size_t CScriptString::Size() const noexcept
{
    const CRep* value = Rep();
    return value != nullptr ? value->size : 0;
}

char* CScriptString::MutableData() noexcept
{
    CRep* value = Rep();
    return value != nullptr ? value->data : nullptr;
}

// Makes room for size bytes and carries over the first keep bytes of the old text. Existing room
// is used as it is, so a block never shrinks here. The new block is complete before the old one is
// freed, and a refusal leaves the string untouched.
bool CScriptString::Reserve(size_t size, size_t keep)
{
    CRep* old = Rep();
    const size_t capacity = old != nullptr ? old->capacity : 0;
    if (size <= capacity)
        return true;
    if (size > SIZE_MAX - RepOverhead) {
        ScriptMemory::RaiseRefusal(ScriptMemory::Refusal::NoMemory);
        return false;
    }
    // Growing doubles the block, so that appending in a loop stays linear, unless only the exact size
    // still fits the budget.
    size_t wanted = size;
    // The old block is still charged at this point, so Available has to cover the whole new one.
    // With capacity 10 and 11 bytes asked, 20 is taken if 37 bytes are available, else exactly 11.
    // The division keeps the doubling from overflowing.
    if (capacity > 0 && capacity <= (SIZE_MAX - RepOverhead) / 2 && capacity * 2 > size &&
        capacity * 2 + RepOverhead <= ScriptMemory::Available())
        wanted = capacity * 2;
    ScriptMemory::Refusal refusal = ScriptMemory::Refusal::None;
    auto* fresh = static_cast<CRep*>(ScriptMemory::Allocate(wanted + RepOverhead, &refusal));
    if (fresh == nullptr) {
        ScriptMemory::RaiseRefusal(refusal);
        return false;
    }
    fresh->capacity = wanted;
    fresh->size = std::min(keep, old != nullptr ? old->size : 0);
    if (fresh->size > 0)
        std::memcpy(fresh->data, old->data, fresh->size);
    fresh->data[fresh->size] = 0;
    ScriptMemory::Free(old);
    SetRep(fresh);
    return true;
}

// Replaces the text. An empty text keeps the block and its capacity for later use.
bool CScriptString::Assign(std::string_view text)
{
    if (text.empty()) {
        if (CRep* value = Rep()) {
            value->size = 0;
            value->data[0] = 0;
        }
        return true;
    }
    // The text may lie inside this string's own block.
    CScriptString copy;
    // A text from our own block is built in copy first, so its source stays in place until it has
    // been read.
    CScriptString* target = this;
    const char* own = Data();
    if (text.data() >= own && text.data() <= own + Size())
        target = &copy;
    // Nothing is kept, since the old text is overwritten anyway.
    if (!target->Reserve(text.size(), 0))
        return false;
    CRep* value = target->Rep();
    std::memmove(value->data, text.data(), text.size());
    value->size = text.size();
    value->data[value->size] = 0;
    // The block changes hands: ours is freed, copy's becomes ours, and copy is set to null so that
    // its destructor doesn't free it again.
    if (target != this) {
        ScriptMemory::Free(Rep());
        SetRep(copy.Rep());
        copy.SetRep(nullptr);
    }
    return true;
}

bool CScriptString::Append(std::string_view text) { return Insert(Size(), text); }

// A position past the end returns false without a script exception; InsertString raises that one
// itself. Position equal to the size appends.
bool CScriptString::Insert(size_t position, std::string_view text)
{
    const size_t size = Size();
    if (position > size)
        return false;
    if (text.empty())
        return true;
    // Compared by subtraction, since size + text.size() could wrap and pass as small.
    if (text.size() > SIZE_MAX - RepOverhead - size) {
        ScriptMemory::RaiseRefusal(ScriptMemory::Refusal::NoMemory);
        return false;
    }
    // A text from this string's own block is copied out before the block may move.
    const char* own = Data();
    std::string_view source = text;
    CScriptString copy;
    if (text.data() >= own && text.data() <= own + size) {
        if (!copy.Assign(text))
            return false;
        source = copy.View();
    }
    // From here value has to be read again, as Reserve may have replaced the block.
    if (!Reserve(size + source.size(), size))
        return false;
    CRep* value = Rep();
    // The tail moves up before the gap is filled. For "abcd" with "XY" at 2, "cd" goes from 2 to 4
    // and "XY" lands at 2, giving "abXYcd". The ranges overlap when the tail is longer than the
    // inserted text, hence memmove.
    std::memmove(value->data + position + source.size(), value->data + position, size - position);
    std::memcpy(value->data + position, source.data(), source.size());
    value->size = size + source.size();
    value->data[value->size] = 0;
    return true;
}

// Shrinking keeps the block and only moves the terminator; growing fills the new bytes with zeros,
// so a script never sees leftover memory. Size 0 on a string without a block stays without one.
bool CScriptString::Resize(size_t size)
{
    const size_t old = Size();
    if (size <= old) {
        if (CRep* value = Rep()) {
            value->size = size;
            value->data[size] = 0;
        }
        return true;
    }
    if (!Reserve(size, old))
        return false;
    CRep* value = Rep();
    std::memset(value->data + old, 0, size - old);
    value->size = size;
    value->data[size] = 0;
    return true;
}

void CScriptString::Erase(size_t position, size_t count) noexcept
{
    CRep* value = Rep();
    if (value == nullptr || position >= value->size)
        return;
    // Clamped first, so that position + count can't overflow and SIZE_MAX means "to the end".
    // Erasing 3 at 2 from "abcdef" then moves the single byte "f" to 2, giving "abf".
    count = std::min(count, value->size - position);
    std::memmove(value->data + position, value->data + position + count, value->size - position - count);
    value->size -= count;
    value->data[value->size] = 0;
}

std::string ScriptString(ScriptStringArgument argument)
{
    if (argument == nullptr)
        return std::string();
    // The length travels with the view, so zero bytes inside the text survive the copy.
    return std::string(static_cast<const CScriptString*>(argument)->View());
}

namespace {

// The constants of compiled code, one object per distinct text.
class CStringFactory : public asIStringFactory
{
public:
    // Constants that were never released go with the factory, so code that uses them has to be
    // gone by then.
    ~CStringFactory() override
    {
        for (auto& entry : constants)
            delete entry.second.string;
    }

    // Equal texts get the same object and one more reference, and each call needs its own
    // ReleaseStringConstant. A refused text returns null and leaves no entry behind.
    const void* GetStringConstant(const char* data, asUINT length) override
    {
        // Built with the length, since a constant may contain zero bytes.
        std::string key(data, length);
        auto found = constants.find(key);
        if (found != constants.end()) {
            ++found->second.references;
            return found->second.string;
        }
        auto* string = new CScriptString();
        if (!string->Assign(key)) {
            delete string;
            return nullptr;
        }
        constants.emplace(std::move(key), CEntry{string, 1});
        return string;
    }

    int ReleaseStringConstant(const void* constant) override
    {
        if (constant == nullptr)
            return asERROR;
        // The lookup goes by text, so a constant's text must not change while it is in the map.
        // The pointer is then compared, as another string with equal text is not ours to release.
        auto found = constants.find(std::string(static_cast<const CScriptString*>(constant)->View()));
        if (found == constants.end() || found->second.string != constant)
            return asERROR;
        if (--found->second.references == 0) {
            // The entry still holds the pointer here; it is erased right after the object is
            // deleted.
            delete found->second.string;
            constants.erase(found);
        }
        return asSUCCESS;
    }

    // With data null only the length is given, so a caller can size its buffer first. No
    // terminator is written.
    int GetRawStringData(const void* constant, char* data, asUINT* length) const override
    {
        if (constant == nullptr)
            return asERROR;
        const std::string_view text = static_cast<const CScriptString*>(constant)->View();
        if (length != nullptr)
            *length = static_cast<asUINT>(text.size());
        if (data != nullptr)
            std::memcpy(data, text.data(), text.size());
        return asSUCCESS;
    }

private:
    struct CEntry
    {
        CScriptString* string;
        size_t references;
    };
    // The map and its keys use the standard allocator, so they aren't charged to the script's
    // account; the strings' blocks are.
    std::unordered_map<std::string, CEntry> constants;
};

std::string FormatDouble(double value)
{
    // "%g" keeps six significant digits, so 1234567.0 becomes "1.23457e+06" and 0.1 stays "0.1".
    // Such a text fits well within the buffer.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%g", value);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string FormatInt64(asINT64 value) { return std::to_string(static_cast<long long>(value)); }

std::string FormatUInt64(asQWORD value) { return std::to_string(static_cast<unsigned long long>(value)); }

std::string FormatBool(bool value) { return value ? "true" : "false"; }

// The engine supplies the memory, so objects are built in place here and Destruct ends them
// without freeing it. The object pointer comes last, as asCALL_CDECL_OBJLAST passes it.
void Construct(void* memory) { new (memory) CScriptString(); }

void ConstructCopy(const CScriptString& other, void* memory) { new (memory) CScriptString(other); }

void Destruct(CScriptString* self) { self->~CScriptString(); }

// On refusal the old text stays and the exception is pending; the reference is returned either
// way.
CScriptString& AssignString(const CScriptString& other, CScriptString* self)
{
    self->Assign(other.View());
    return *self;
}

CScriptString& AddAssignString(const CScriptString& other, CScriptString* self)
{
    self->Append(other.View());
    return *self;
}

CScriptString Concatenate(std::string_view first, std::string_view second)
{
    CScriptString result;
    // An empty result has no block, so MutableData would be null. After a refusal the result is
    // empty as well.
    if (first.size() + second.size() == 0 || !result.Resize(first.size() + second.size()))
        return result;
    if (!first.empty())
        std::memcpy(result.MutableData(), first.data(), first.size());
    if (!second.empty())
        std::memcpy(result.MutableData() + first.size(), second.data(), second.size());
    return result;
}

CScriptString AddString(const CScriptString& other, const CScriptString* self)
{
    return Concatenate(self->View(), other.View());
}

bool EqualsString(const CScriptString& other, const CScriptString* self) { return self->View() == other.View(); }

// Compares byte by byte as unsigned values, so bytes above 127 sort after ASCII, and reduces the
// order to -1, 0 or 1.
int CompareString(const CScriptString& other, const CScriptString* self)
{
    const int order = self->View().compare(other.View());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The assignment, compound assignment and concatenations with a value of one primitive type.
template <typename T, std::string (*Format)(T)>
struct TValueOperators
{
    // Format is a template argument, so that each type gets plain static functions whose addresses
    // asFUNCTION can take.
    static CScriptString& Assign(T value, CScriptString* self)
    {
        self->Assign(Format(value));
        return *self;
    }
    static CScriptString& AddAssign(T value, CScriptString* self)
    {
        self->Append(Format(value));
        return *self;
    }
    static CScriptString Add(T value, const CScriptString* self) { return Concatenate(self->View(), Format(value)); }
    // For the value on the left: 5 + "a" gives "5a".
    static CScriptString AddReversed(T value, const CScriptString* self)
    {
        return Concatenate(Format(value), self->View());
    }
};

double FloatToDouble(float value) { return value; }
// Needed because TValueOperators wants a formatter that takes exactly T. The six digits hide the
// widening: 0.1f still gives "0.1".
std::string FormatFloatValue(float value) { return FormatDouble(FloatToDouble(value)); }

asUINT Length(const CScriptString* self) { return static_cast<asUINT>(std::min<size_t>(self->Size(), UINT_MAX)); }

void ResizeString(asUINT size, CScriptString* self) { self->Resize(size); }

bool IsEmpty(const CScriptString* self) { return self->Size() == 0; }

// Gives a reference into the block, which goes stale once the string gets another block. An index
// equal to the size is refused too, so the terminator can't be overwritten and an empty string's
// null data is never indexed. The engine expects a reference even after the exception, and spare
// serves for that.
asBYTE& CharAt(asUINT index, CScriptString* self)
{
    static asBYTE spare;
    if (index >= self->Size()) {
        RaiseOutOfRange();
        return spare;
    }
    return reinterpret_cast<asBYTE&>(self->MutableData()[index]);
}

const asBYTE& ConstCharAt(asUINT index, const CScriptString* self)
{
    // The cast only reuses the check; the returned reference is const again.
    return CharAt(index, const_cast<CScriptString*>(self));
}

// A start past the end gives an empty string, not an exception, and a negative count takes the
// rest. From "hello", start 1 with count 3 gives "ell", and start 3 with count 10 gives "lo".
CScriptString Substring(asUINT start, int count, const CScriptString* self)
{
    const std::string_view text = self->View();
    if (start >= text.size() || count == 0)
        return CScriptString();
    return CScriptString(text.substr(start, count < 0 ? std::string_view::npos : static_cast<size_t>(count)));
}

// Scripts get an int, so "not found" and positions that don't fit one both become -1.
int Position(size_t found) { return found == std::string_view::npos || found > INT_MAX ? -1 : static_cast<int>(found); }

// A negative start, the scripts' default, searches from the end.
size_t FromBack(int start) { return start < 0 ? std::string_view::npos : static_cast<size_t>(start); }

// The start is the first position tried: "an" in "banana" from 2 is found at 3.
int FindFirst(const CScriptString& text, asUINT start, const CScriptString* self)
{
    return Position(self->View().find(text.View(), start));
}
int FindFirstOf(const CScriptString& characters, asUINT start, const CScriptString* self)
{
    return Position(self->View().find_first_of(characters.View(), start));
}
int FindFirstNotOf(const CScriptString& characters, asUINT start, const CScriptString* self)
{
    return Position(self->View().find_first_not_of(characters.View(), start));
}
// The start is the last position tried: "an" in "banana" is found at 3 by default, and at 1 from
// start 2.
int FindLast(const CScriptString& text, int start, const CScriptString* self)
{
    return Position(self->View().rfind(text.View(), FromBack(start)));
}
int FindLastOf(const CScriptString& characters, int start, const CScriptString* self)
{
    return Position(self->View().find_last_of(characters.View(), FromBack(start)));
}
int FindLastNotOf(const CScriptString& characters, int start, const CScriptString* self)
{
    return Position(self->View().find_last_not_of(characters.View(), FromBack(start)));
}

void InsertString(asUINT position, const CScriptString& other, CScriptString* self)
{
    if (position > self->Size())
        RaiseOutOfRange();
    else
        self->Insert(position, other.View());
}

// Position equal to the size is allowed and erases nothing. A negative count becomes SIZE_MAX,
// which Erase cuts to what is left.
void EraseString(asUINT position, int count, CScriptString* self)
{
    if (position > self->Size())
        RaiseOutOfRange();
    else
        self->Erase(position, count < 0 ? SIZE_MAX : static_cast<size_t>(count));
}

// The text snprintf makes of format, counted as a script string.
template <typename... Values>
CScriptString Printed(const char* format, Values... values)
{
    // The first snprintf only measures. The result is sized before the temporary text is made, so
    // a text past the budget is refused early. The values have to match the format's conversions
    // in type and order.
    CScriptString result;
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0 || !result.Resize(static_cast<size_t>(length)))
        return result;
    // One byte more for the terminator snprintf writes; the result already has its own.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    std::memcpy(result.MutableData(), text.data(), static_cast<size_t>(length));
    return result;
}

// The printf flags of the utilities' options: "l" left, "0" zero padding, "+" and " " signs.
std::string Flags(std::string_view options)
{
    // Only these four characters can get into the format; other letters of the options are dropped
    // here.
    std::string flags;
    if (options.find('l') != std::string_view::npos)
        flags += '-';
    if (options.find('0') != std::string_view::npos)
        flags += '0';
    if (options.find('+') != std::string_view::npos)
        flags += '+';
    if (options.find(' ') != std::string_view::npos)
        flags += ' ';
    return flags;
}

// Widths and precisions past this are a script's mistake, not a text anyone reads.
constexpr asUINT MaxFieldWidth = 1u << 16;

// printf takes "*" arguments as int and reads a negative width as left alignment. The clamp rules
// that out: 100000 becomes 65536.
int Field(asUINT width) { return static_cast<int>(std::min(width, MaxFieldWidth)); }

// The printf format of an integer: hexadecimal with "h" or "H", else decimal of the value's sign.
std::string IntegerFormat(std::string_view options, const char* decimal)
{
    // With both letters present, "h" wins.
    const char* conversion = options.find('h') != std::string_view::npos   ? "llx"
                             : options.find('H') != std::string_view::npos ? "llX"
                                                                           : decimal;
    // The "*" takes the width from the argument list. Options "0h" give "%0*llx", so 255 at width
    // 8 becomes "000000ff".
    return "%" + Flags(options) + "*" + conversion;
}

CScriptString FormatInt(asINT64 value, const CScriptString& options, asUINT width)
{
    return Printed(IntegerFormat(options.View(), "lld").c_str(), Field(width), static_cast<long long>(value));
}

CScriptString FormatUInt(asQWORD value, const CScriptString& options, asUINT width)
{
    return Printed(IntegerFormat(options.View(), "llu").c_str(), Field(width), static_cast<unsigned long long>(value));
}

CScriptString FormatFloat(double value, const CScriptString& options, asUINT width, asUINT precision)
{
    const std::string_view text = options.View();
    const char* conversion = text.find('e') != std::string_view::npos   ? "e"
                             : text.find('E') != std::string_view::npos ? "E"
                                                                        : "f";
    // Width, precision and value follow in this order. With no options, 3.14159 at width 8 and
    // precision 2 becomes four spaces and "3.14"; the scripts' default precision 0 gives "3".
    const std::string format = "%" + Flags(text) + "*.*" + conversion;
    return Printed(format.c_str(), Field(width), Field(precision), value);
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than any accepted base, so the digit loop stops at this character.
    return 99;
}

// Digits of base 2, 8, 10 or 16 after an optional sign (base 10 only); the value wraps as unsigned.
asQWORD ParseDigits(std::string_view text, asUINT base, bool allowSign, asUINT* byteCount)
{
    size_t at = 0;
    bool negative = false;
    // Any other base reads nothing: the value and the byte count are 0.
    if (base != 2 && base != 8 && base != 10 && base != 16) {
        if (byteCount != nullptr)
            *byteCount = 0;
        return 0;
    }
    // Either sign is stepped over, but only a minus is remembered.
    if (allowSign && base == 10 && at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    asQWORD value = 0;
    const size_t first = at;
    // Stops at the first character that isn't a digit of the base: "12ab" in base 10 gives 12 and
    // 2 bytes. No prefix is known, so "0x1F" in base 16 gives 0 and 1 byte.
    while (at < text.size() && DigitValue(text[at]) < static_cast<int>(base))
        value = value * base + static_cast<asQWORD>(DigitValue(text[at++]));
    // Without digits nothing counts as read, not even a sign.
    if (at == first)
        at = 0;
    if (byteCount != nullptr)
        *byteCount = static_cast<asUINT>(std::min<size_t>(at, UINT_MAX));
    // Negation in two's complement: "-5" gives 2^64 - 5, which ParseInt's cast turns into -5.
    return negative ? ~value + 1 : value;
}

asINT64 ParseInt(const CScriptString& text, asUINT base, asUINT* byteCount)
{
    return static_cast<asINT64>(ParseDigits(text.View(), base, true, byteCount));
}

asQWORD ParseUInt(const CScriptString& text, asUINT base, asUINT* byteCount)
{
    return ParseDigits(text.View(), base, false, byteCount);
}

double ParseFloat(const CScriptString& text, asUINT* byteCount)
{
    const std::string_view view = text.View();
    // from_chars takes no leading plus, so it is skipped here but still counted: "+1.5x" gives 1.5
    // and 4 bytes.
    const size_t skip = !view.empty() && view[0] == '+' ? 1 : 0;
    double value = 0.0;
    // A number out of range leaves value at 0.0, yet its bytes count as read. Failed parsing
    // counts none.
    const auto [end, error] = std::from_chars(view.data() + skip, view.data() + view.size(), value);
    const size_t used =
        error == std::errc() || error == std::errc::result_out_of_range ? static_cast<size_t>(end - view.data()) : 0;
    if (byteCount != nullptr)
        *byteCount = static_cast<asUINT>(std::min<size_t>(used, UINT_MAX));
    return used > 0 ? value : 0.0;
}

// An empty delimiter gives the whole text as one piece.
CScriptArray* Split(const CScriptString& delimiter, const CScriptString* self)
{
    // The engine, and through it the array type, is reached by the running script's context;
    // without one the result is a null handle. The reference Create makes goes to the caller.
    asIScriptContext* context = asGetActiveContext();
    if (context == nullptr)
        return nullptr;
    asITypeInfo* type = context->GetEngine()->GetTypeInfoByDecl("array<string>");
    CScriptArray* pieces = type != nullptr ? CScriptArray::Create(type) : nullptr;
    if (pieces == nullptr)
        return nullptr;
    const std::string_view text = self->View();
    const std::string_view separator = delimiter.View();
    // Pieces are counted first, so that the array is sized once. "a,,b" split at "," has two
    // separators and gives "a", "" and "b".
    size_t count = 1;
    if (!separator.empty())
        for (size_t at = text.find(separator); at != std::string_view::npos;
             at = text.find(separator, at + separator.size()))
            ++count;
    if (count > UINT_MAX)
        return pieces;
    pieces->Resize(static_cast<asUINT>(count));
    // Resize can be refused, and At must not be used for elements that don't exist.
    if (pieces->GetSize() != count)
        return pieces;
    size_t start = 0;
    for (asUINT n = 0; n < count; ++n) {
        // The last piece runs to the end of the text, so no search is needed for it.
        const size_t end = n + 1 < count ? text.find(separator, start) : text.size();
        // After a refusal the remaining pieces stay empty.
        if (!static_cast<CScriptString*>(pieces->At(n))->Assign(text.substr(start, end - start)))
            break;
        start = end + separator.size();
    }
    return pieces;
}

CScriptString Join(const CScriptArray& pieces, const CScriptString& delimiter)
{
    CScriptString result;
    size_t total = 0;
    // The total is summed first, so that the result is allocated once. "a", "b" and "c" with ", "
    // need 3 + 2 * 2 = 7 bytes.
    for (asUINT n = 0; n < pieces.GetSize(); ++n)
        total += static_cast<const CScriptString*>(pieces.At(n))->Size() + (n > 0 ? delimiter.Size() : 0);
    if (!result.Resize(total))
        return result;
    // Null when the total is 0; the size checks below then skip every copy.
    char* out = result.MutableData();
    for (asUINT n = 0; n < pieces.GetSize(); ++n) {
        if (n > 0 && delimiter.Size() > 0) {
            std::memcpy(out, delimiter.Data(), delimiter.Size());
            out += delimiter.Size();
        }
        const CScriptString* piece = static_cast<const CScriptString*>(pieces.At(n));
        if (piece->Size() > 0)
            std::memcpy(out, piece->Data(), piece->Size());
        out += piece->Size();
    }
    return result;
}

// Registers the four operators for one type. The call stands before "&& ok" each time, so the
// later ones are still tried after a failure.
template <typename T, std::string (*Format)(T)>
bool RegisterValueOperators(asIScriptEngine* engine, const char* type)
{
    using Ops = TValueOperators<T, Format>;
    const std::string name(type);
    bool ok = engine->RegisterObjectMethod("string", ("string &opAssign(" + name + ")").c_str(),
                                           asFUNCTION(Ops::Assign), asCALL_CDECL_OBJLAST) >= 0;
    ok = engine->RegisterObjectMethod("string", ("string &opAddAssign(" + name + ")").c_str(),
                                      asFUNCTION(Ops::AddAssign), asCALL_CDECL_OBJLAST) >= 0 &&
         ok;
    ok = engine->RegisterObjectMethod("string", ("string opAdd(" + name + ") const").c_str(), asFUNCTION(Ops::Add),
                                      asCALL_CDECL_OBJLAST) >= 0 &&
         ok;
    ok = engine->RegisterObjectMethod("string", ("string opAdd_r(" + name + ") const").c_str(),
                                      asFUNCTION(Ops::AddReversed), asCALL_CDECL_OBJLAST) >= 0 &&
         ok;
    return ok;
}

} // namespace

asIStringFactory* NewStringFactory() { return new CStringFactory(); }

// The cast holds only for factories from NewStringFactory. The engine releases its constants
// through the factory, so the engine has to go first.
void DeleteStringFactory(asIStringFactory* factory) noexcept { delete static_cast<CStringFactory*>(factory); }

bool RegisterScriptString(asIScriptEngine* engine, asIStringFactory* factory)
{
    struct CMethod
    {
        const char* declaration;
        asSFuncPtr function;
    };
    // The flags tell the engine that the class has a constructor, destructor, assignment and copy
    // constructor, which decides how native calls pass it by value; they have to change with the
    // class. Nothing else can be registered without the type, hence the early return.
    if (engine->RegisterObjectType("string", sizeof(CScriptString), asOBJ_VALUE | asOBJ_APP_CLASS_CDAK) < 0 ||
        engine->RegisterStringFactory("string", factory) < 0)
        return false;
    bool ok = engine->RegisterObjectBehaviour("string", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Construct),
                                              asCALL_CDECL_OBJLAST) >= 0;
    ok = engine->RegisterObjectBehaviour("string", asBEHAVE_CONSTRUCT, "void f(const string &in)",
                                         asFUNCTION(ConstructCopy), asCALL_CDECL_OBJLAST) >= 0 &&
         ok;
    ok = engine->RegisterObjectBehaviour("string", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Destruct),
                                         asCALL_CDECL_OBJLAST) >= 0 &&
         ok;
    // asFUNCTION drops the C++ signature, so the engine knows the parameters from these texts
    // alone. A changed function needs its declaration changed with it, and takes the string last.
    const CMethod methods[] = {
        {"string &opAssign(const string &in)", asFUNCTION(AssignString)},
        {"string &opAddAssign(const string &in)", asFUNCTION(AddAssignString)},
        {"bool opEquals(const string &in) const", asFUNCTION(EqualsString)},
        {"int opCmp(const string &in) const", asFUNCTION(CompareString)},
        {"string opAdd(const string &in) const", asFUNCTION(AddString)},
        {"uint length() const", asFUNCTION(Length)},
        {"void resize(uint)", asFUNCTION(ResizeString)},
        {"bool isEmpty() const", asFUNCTION(IsEmpty)},
        {"uint8 &opIndex(uint)", asFUNCTION(CharAt)},
        {"const uint8 &opIndex(uint) const", asFUNCTION(ConstCharAt)},
        {"string substr(uint start = 0, int count = -1) const", asFUNCTION(Substring)},
        {"int findFirst(const string &in, uint start = 0) const", asFUNCTION(FindFirst)},
        {"int findFirstOf(const string &in, uint start = 0) const", asFUNCTION(FindFirstOf)},
        {"int findFirstNotOf(const string &in, uint start = 0) const", asFUNCTION(FindFirstNotOf)},
        {"int findLast(const string &in, int start = -1) const", asFUNCTION(FindLast)},
        {"int findLastOf(const string &in, int start = -1) const", asFUNCTION(FindLastOf)},
        {"int findLastNotOf(const string &in, int start = -1) const", asFUNCTION(FindLastNotOf)},
        {"void insert(uint pos, const string &in other)", asFUNCTION(InsertString)},
        {"void erase(uint pos, int count = -1)", asFUNCTION(EraseString)},
    };
    for (const CMethod& method : methods)
        ok = engine->RegisterObjectMethod("string", method.declaration, method.function, asCALL_CDECL_OBJLAST) >= 0 &&
             ok;
    ok = RegisterValueOperators<double, FormatDouble>(engine, "double") && ok;
    ok = RegisterValueOperators<float, FormatFloatValue>(engine, "float") && ok;
    ok = RegisterValueOperators<asINT64, FormatInt64>(engine, "int64") && ok;
    ok = RegisterValueOperators<asQWORD, FormatUInt64>(engine, "uint64") && ok;
    ok = RegisterValueOperators<bool, FormatBool>(engine, "bool") && ok;

    // Global functions have no object, so their parameters match the declarations one to one.
    const CMethod functions[] = {
        {"int64 parseInt(const string &in, uint base = 10, uint &out byteCount = 0)", asFUNCTION(ParseInt)},
        {"uint64 parseUInt(const string &in, uint base = 10, uint &out byteCount = 0)", asFUNCTION(ParseUInt)},
        {"double parseFloat(const string &in, uint &out byteCount = 0)", asFUNCTION(ParseFloat)},
        {"string formatInt(int64 val, const string &in options = \"\", uint width = 0)", asFUNCTION(FormatInt)},
        {"string formatUInt(uint64 val, const string &in options = \"\", uint width = 0)", asFUNCTION(FormatUInt)},
        {"string formatFloat(double val, const string &in options = \"\", uint width = 0, uint precision = 0)",
         asFUNCTION(FormatFloat)},
    };
    for (const CMethod& function : functions)
        ok = engine->RegisterGlobalFunction(function.declaration, function.function, asCALL_CDECL) >= 0 && ok;
    return ok;
}

bool RegisterScriptStringUtilities(asIScriptEngine* engine)
{
    // Fails if array<string> can't be resolved yet. The second registration is tried even if this
    // one fails.
    bool ok = engine->RegisterObjectMethod("string", "array<string>@ split(const string &in) const", asFUNCTION(Split),
                                           asCALL_CDECL_OBJLAST) >= 0;
    return engine->RegisterGlobalFunction("string join(const array<string> &in, const string &in)", asFUNCTION(Join),
                                          asCALL_CDECL) >= 0 &&
           ok;
}

} // namespace Pellit::AngelScriptEngine
