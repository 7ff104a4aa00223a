/*
 * Builds display text for a parameter value by expanding a brace template, and reads typed text
 * back as a real number. ValueToText has AppendTemplate walk the template; a brace group goes to
 * the virtual AppendGroup, which calls AppendNumber for the number, and the collected bytes leave
 * as a new array. The two off variants put a limit test in front of this path and map their fixed
 * text back to that limit. Setters store first and notify second, so a listener that reads the
 * object sees the new setting.
 */
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pellit::DataModel::Objects {

namespace {

// Metric prefixes by power of a thousand + 3; index 3 has none. 0xB5 is the micro sign in Windows-1252.
constexpr const char* UnitPrefixes[8] = {"n", "\xB5", "m", nullptr, "k", "M", "G", "T"};

bool SameText(const Core::CCharString& stored, const char* text) noexcept
{
    return std::strcmp(stored.c_str(), text ? text : "") == 0;
}

// Run of at most three digits from p; advances p past the whole run.
bool SkipShortNumber(const char*& p) noexcept
{
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        ++digits;
    return digits <= 3;
}

// A format fit for the number text: one floating conversion (and "%%"), whose width and precision
// have at most three digits each. A skin's "%2147483647f" would otherwise keep printf busy for
// seconds on every redraw, or fail outright.
bool IsUsableFormat(const char* format) noexcept
{
    if (!CoreUtilities::IsSafeFloatFormat(format))
        return false;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;
        // strchr also finds the terminating NUL, so *p is tested first, or the loop would run past
        // the end of the text. A leading zero counts as a flag: "%05.1f" has flag 0, width 5 and
        // precision 1.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!SkipShortNumber(p))
            return false;
        if (*p == '.' && !SkipShortNumber(++p))
            return false;
        break;
    }
    return true;
}

// The off text reads as the limit; any other text as a real number.
bool ReadOffOrNumber(const char* text, const Core::CCharString& offText, double limit, double* value) noexcept
{
    // The whole text must match byte for byte. This is tested before the number parsing, so an off
    // text that starts with a digit still reads as the limit.
    if (text && std::strcmp(text, offText.c_str()) == 0) {
        if (value)
            *value = limit;
        return true;
    }
    return ParseValueText(text, value, 2);
}

} // namespace

char* DuplicateText(const Core::CCharString& text)
{
    const size_t n = static_cast<size_t>(text.GetLength()) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text.c_str(), n);
    return copy;
}

CParamValueToText::CParamValueToText(const char* format, bool valueSuffix, const char* templateText)
    : templateText(templateText),
      format(format),
      valueSuffix(valueSuffix)
{}

// The settings are listed by hand: a new one left out here would silently start at its default in
// copies and clones, also in those of the derived classes, whose defaulted copy constructors run
// this one.
CParamValueToText::CParamValueToText(const CParamValueToText& source)
    : IParamValueToText(source),
      templateText(source.templateText),
      format(source.format),
      valueSuffix(source.valueSuffix),
      significantDigits(source.significantDigits),
      dropTrailingZeros(source.dropTrailingZeros),
      addSpaceAfterValue(source.addSpaceAfterValue)
{}

IParamValueToText* CParamValueToText::Clone() const { return new CParamValueToText(*this); }

void CParamValueToText::SetTemplate(const char* text)
{
    if (SameText(templateText, text))
        return;
    templateText = text;
    Notify();
}

void CParamValueToText::SetFormat(const char* text)
{
    if (SameText(format, text))
        return;
    format = text;
    Notify();
}

void CParamValueToText::SetValueSuffix(bool on)
{
    if (valueSuffix == on)
        return;
    valueSuffix = on;
    Notify();
}

void CParamValueToText::SetSignificantDigits(int32_t digits)
{
    if (significantDigits == digits)
        return;
    significantDigits = digits;
    Notify();
}

void CParamValueToText::SetDropTrailingZeros(bool on)
{
    if (dropTrailingZeros == on)
        return;
    dropTrailingZeros = on;
    Notify();
}

void CParamValueToText::SetAddSpaceAfterValue(bool on)
{
    if (addSpaceAfterValue == on)
        return;
    addSpaceAfterValue = on;
    Notify();
}

void CParamValueToText::AppendNumber(double x, Core::CCharString& out) const
{
    // Rounding comes before the choice of prefix, so with three digits 999.9 becomes 1000 and is
    // then scaled to 1 with "k".
    if (significantDigits > 0)
        x = RoundToSignificantDigits(x, significantDigits);

    const char* prefix = nullptr;
    if (valueSuffix && x > 0.0) {
        const double l = std::log10(x);
        // An infinite x has an infinite logarithm, and casting that to int would be undefined.
        if (std::isfinite(l)) {
            // Both steps truncate toward zero. 1500 has log10 3.18, so e is 1, the index 4 and the
            // number 1.5 with "k". 0.002 has log10 -2.7, so e is 0 and it stays unscaled, while
            // 0.0005 gives e -1 and 0.5 with "m". Past the table, as at 1e15 with index 8, the
            // number also stays unscaled.
            const int e = static_cast<int>(std::trunc(std::trunc(l) / 3.0));
            const int index = e + 3;
            if (index >= 0 && index <= 7 && index != 3) {
                prefix = UnitPrefixes[index];
                const float factor = std::pow(10.0f, static_cast<float>(-3 * e));
                x *= static_cast<double>(factor);
            }
        }
    }

    // The constructor and SetFormat store the format unchecked, so GetFormat returns what was set
    // and the test is made here on each call.
    const char* safeFormat = IsUsableFormat(format.c_str()) ? format.c_str() : FallbackFormat;
    char number[MaxNumberLength + 1];
    int written;
    {
        Core::CScopedCLocale cLocale;
        written = std::snprintf(number, sizeof number, safeFormat, x);
    }
    if (written < 0)
        number[0] = '\0';
    number[MaxNumberLength] = '\0';

    int32_t length = static_cast<int32_t>(std::strlen(number));
    if (dropTrailingZeros && length > 0 && (std::strchr(number, '.') || std::strchr(number, ','))) {
        // With three significant digits keep is 4, so "1.500" stops at "1.50"; with none set keep
        // is 1, so "2.00" shrinks to "2." and the next step drops the point. Text without a
        // separator never gets here, or "100" would lose its zeros.
        const int32_t keep = (significantDigits > 0 ? significantDigits : 0) + 1;
        while (length > 0 && number[length - 1] == '0' && length - 1 >= keep)
            --length;
        if (length > 0 && (number[length - 1] == '.' || number[length - 1] == ','))
            --length;
        number[length] = '\0';
    }

    out.Append(number, length);
    // The space does not depend on a prefix: the template "{value}Hz" can give "440 Hz" as well as
    // "1.5 kHz".
    if (addSpaceAfterValue)
        out.Append(" ");
    if (prefix)
        out.Append(prefix);
}

bool CParamValueToText::AppendGroup(const char* group, int32_t length, double value, Core::CCharString& out) const
{
    if (length == 7 && std::memcmp(group, "{value}", 7) == 0) {
        AppendNumber(value, out);
        return true;
    }
    return false;
}

void CParamValueToText::AppendTemplate(double value, Core::CCharString& out) const
{
    const char* text = templateText.c_str();
    const int32_t end = templateText.GetLength();
    // Template bytes before copyStart are already dealt with, and search is where the next "{" is
    // looked for. The number goes straight to out and is never scanned for braces.
    int32_t copyStart = 0;
    int32_t search = 0;
    while (true) {
        const char* open = static_cast<const char*>(std::memchr(text + search, '{', end - search));
        if (!open)
            break;
        const int32_t brace = static_cast<int32_t>(open - text);
        out.Append(text + copyStart, brace - copyStart);
        copyStart = brace;
        if (brace + 1 < end && text[brace + 1] == '{') {
            out.Append("{", 1);
            copyStart = search = brace + 2;
            continue;
        }
        const char* close = static_cast<const char*>(std::memchr(open, '}', end - brace));
        // An unclosed brace ends the loop with copyStart on it, so the final Append copies it and
        // the rest as plain text.
        if (!close)
            break;
        const int32_t groupLength = static_cast<int32_t>(close - open) + 1;
        if (!AppendGroup(open, groupLength, value, out))
            out.Append(open, groupLength);
        copyStart = search = brace + groupLength;
    }
    out.Append(text + copyStart, end - copyStart);
}

void CParamValueToText::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    Core::CCharString result;
    AppendTemplate(value, result);
    *text = DuplicateText(result);
}

// A metric prefix is not applied: "1.5 k" reads as 1.5.
bool CParamValueToText::TextToValue(const char* text, double* value) const { return ParseValueText(text, value, 2); }

CParamValueToTextWithOffThreshold::CParamValueToTextWithOffThreshold(double threshold, const char* format,
                                                                     const char* offText, bool valueSuffix,
                                                                     const char* templateText)
    : CParamValueToText(format, valueSuffix, templateText),
      offText(offText),
      threshold(threshold)
{}

void CParamValueToTextWithOffThreshold::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    // NaN compares false and so takes the off branch, which a test for value <= threshold would
    // not give. With threshold -60, the value -60 shows the off text and -59.9 a number.
    if (value > threshold)
        CParamValueToText::ValueToText(value, text);
    else
        *text = DuplicateText(offText);
}

bool CParamValueToTextWithOffThreshold::TextToValue(const char* text, double* value) const
{
    return ReadOffOrNumber(text, offText, threshold, value);
}

IParamValueToText* CParamValueToTextWithOffThreshold::Clone() const
{
    return new CParamValueToTextWithOffThreshold(*this);
}

CParamValueToTextWithOffCeiling::CParamValueToTextWithOffCeiling(double ceiling, const char* format,
                                                                 const char* offText, bool valueSuffix,
                                                                 const char* templateText)
    : CParamValueToText(format, valueSuffix, templateText),
      offText(offText),
      ceiling(ceiling)
{}

void CParamValueToTextWithOffCeiling::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    // NaN fails this test, unlike in the threshold class, and is formatted as a number.
    if (value >= ceiling)
        *text = DuplicateText(offText);
    else
        CParamValueToText::ValueToText(value, text);
}

bool CParamValueToTextWithOffCeiling::TextToValue(const char* text, double* value) const
{
    return ReadOffOrNumber(text, offText, ceiling, value);
}

IParamValueToText* CParamValueToTextWithOffCeiling::Clone() const { return new CParamValueToTextWithOffCeiling(*this); }

} // namespace Pellit::DataModel::Objects
