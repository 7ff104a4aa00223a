#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"

#include <cstdint>

namespace Pellit::DataModel::Objects {

// Turns a parameter value into display text and reads typed text back.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IParamValueToText
{
public:
    // Stores a new NUL-terminated array (array new) through text; the caller frees it with delete[].
    virtual void ValueToText(double value, char** text) const = 0;
    // True when the text was read; value is written only then.
    virtual bool TextToValue(const char* text, double* value) const = 0;
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};

// A text template in which "{value}" stands for the number, "{{" for one brace; the number is a printf
// format of one double with an optional metric prefix, rounding to significant digits, removal of
// trailing zeros and a space before the prefix. Texts are bytes (the micro prefix is the single
// byte 0xB5 of Windows-1252).
//
// The format may come from a skin: it is used only when it holds exactly one floating conversion
// (and otherwise "%%" and text) whose width and precision have at most three digits; any other
// format formats as "%.2f". The number text is at most 511 bytes.
class CParamValueToText : public virtual IParamValueToText
{
public:
    static constexpr const char* FallbackFormat = "%.2f";
    static constexpr int32_t MaxNumberLength = 511;

    CParamValueToText(const char* format, bool valueSuffix, const char* templateText);
    // Copies the settings; the copy has its own notifier without listeners.
    CParamValueToText(const CParamValueToText& source);
    CParamValueToText& operator=(const CParamValueToText&) = delete;

    void ValueToText(double value, char** text) const override;
    // Reads a real number at the start of the text; what follows it is ignored.
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override;

    // Each setter stores and notifies only when the setting changes (null texts count as "").
    void SetTemplate(const char* templateText);
    void SetFormat(const char* format);
    void SetValueSuffix(bool on);
    void SetSignificantDigits(int32_t digits);
    void SetDropTrailingZeros(bool on);
    void SetAddSpaceAfterValue(bool on);

    const char* GetTemplate() const noexcept { return templateText.c_str(); }
    const char* GetFormat() const noexcept { return format.c_str(); }
    bool GetValueSuffix() const noexcept { return valueSuffix; }
    int32_t GetSignificantDigits() const noexcept { return significantDigits; }
    bool GetDropTrailingZeros() const noexcept { return dropTrailingZeros; }
    bool GetAddSpaceAfterValue() const noexcept { return addSpaceAfterValue; }

    // Fires when a setting changes.
    Core::IEventProvider& GetEventProvider() const noexcept { return notifier; }

    // The number as "{value}" shows it, appended to out.
    void AppendNumber(double x, Core::CCharString& out) const;

protected:
    // Appends the replacement of one brace group (from "{" to "}" inclusive, length bytes); false
    // leaves the group to be copied unchanged.
    virtual bool AppendGroup(const char* group, int32_t length, double value, Core::CCharString& out) const;
    // Expands the template for value.
    void AppendTemplate(double value, Core::CCharString& out) const;
    void Notify() const { notifier.Notify(); }

private:
    Core::CCharString templateText;
    Core::CCharString format;
    bool valueSuffix;
    mutable Core::CEventProvider notifier;
    int32_t significantDigits = -1;
    bool dropTrailingZeros = false;
    bool addSpaceAfterValue = false;
};

// Shows a fixed text for values at or below the threshold (and NaN).
class CParamValueToTextWithOffThreshold : public CParamValueToText
{
public:
    CParamValueToTextWithOffThreshold(double threshold, const char* format, const char* offText, bool valueSuffix,
                                      const char* templateText);
    CParamValueToTextWithOffThreshold(const CParamValueToTextWithOffThreshold& source) = default;

    void ValueToText(double value, char** text) const override;
    // The off text reads as the threshold.
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override;

    const char* GetOffText() const noexcept { return offText.c_str(); }
    double GetThreshold() const noexcept { return threshold; }

private:
    Core::CCharString offText;
    double threshold;
};

// Shows a fixed text for values at or above the ceiling.
class CParamValueToTextWithOffCeiling : public CParamValueToText
{
public:
    CParamValueToTextWithOffCeiling(double ceiling, const char* format, const char* offText, bool valueSuffix,
                                    const char* templateText);
    CParamValueToTextWithOffCeiling(const CParamValueToTextWithOffCeiling& source) = default;

    void ValueToText(double value, char** text) const override;
    // The off text reads as the ceiling.
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override;

    const char* GetOffText() const noexcept { return offText.c_str(); }
    double GetCeiling() const noexcept { return ceiling; }

private:
    Core::CCharString offText;
    double ceiling;
};

// Hands the text to a caller as a new array (array new).
char* DuplicateText(const Core::CCharString& text);

} // namespace Pellit::DataModel::Objects
