/*
 * Converts between an integer-valued parameter and its list of texts. SetItems cuts the list into
 * strings, and both conversions then use the same offset, value = first value + index. Text that
 * matches no item goes on to ParseValueText.
 */
#include "Common/Pellit/DataModel/Objects/EnumToText.h"

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

#include <cmath>
#include <cstring>

namespace Pellit::DataModel::Objects {

namespace {

// The C library's toupper in the "C" locale: only ASCII letters change, so Windows-1252 bytes above
// 0x7F compare as they are whatever locale the host set.
char AsciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(const char* a, const char* b) noexcept
{
    for (;; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

} // namespace

int32_t RoundHalfAwayToInt32(double value) noexcept
{
    // 2.5 becomes trunc(3.0) = 3 and -2.5 becomes trunc(-3.0) = -3. NaN fails the comparison,
    // takes the second branch and reaches the cast still as NaN.
    return Core::SaturateToInt32(value >= 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5));
}

CEnumToText::CEnumToText(const char* itemsText, int32_t first) { SetItems(itemsText, first); }

void CEnumToText::SetItems(const char* itemsText, int32_t first)
{
    items.clear();
    firstValue = first;
    // Empty text means no items at all, whereas ";" gives two empty ones.
    if (!itemsText || *itemsText == '\0')
        return;
    const char* start = itemsText;
    while (true) {
        const char* separator = std::strchr(start, ';');
        Core::CCharString item;
        const size_t length = separator ? static_cast<size_t>(separator - start) : std::strlen(start);
        if (length > 0)
            item.Append(start, static_cast<int32_t>(length));
        items.push_back(std::move(item));
        if (!separator)
            break;
        start = separator + 1;
    }
}

void CEnumToText::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    const char* shown = OutOfBoundsText;
    if (!std::isnan(value)) {
        // The subtraction needs 64 bits: 2147483647 with a first value of -1 gives 2147483648,
        // which int32 cannot hold.
        const int64_t index = static_cast<int64_t>(RoundHalfAwayToInt32(value)) - firstValue;
        if (index >= 0 && index < static_cast<int64_t>(items.size()))
            shown = items[static_cast<size_t>(index)].c_str();
    }
    *text = CopyInfoText(shown);
}

bool CEnumToText::TextToValue(const char* text, double* value) const
{
    if (text) {
        // The first match wins, so of duplicate items the lowest index is returned.
        for (size_t i = 0; i < items.size(); ++i) {
            const char* item = items[i].c_str();
            if (caseSensitive ? std::strcmp(item, text) == 0 : EqualsIgnoringCase(item, text)) {
                if (value)
                    *value = static_cast<double>(static_cast<int64_t>(firstValue) + static_cast<int64_t>(i));
                return true;
            }
        }
    }
    return ParseValueText(text, value, 1);
}

IParamValueToText* CEnumToText::Clone() const { return new CEnumToText(*this); }

} // namespace Pellit::DataModel::Objects
