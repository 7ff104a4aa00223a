#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <cstdint>
#include <vector>

namespace Pellit::DataModel::Objects {

// Shows an integer-valued parameter as one of a list of texts: the item of index
// round(value) - first value. Items are split at every ';' and empty items count ("a;;b" has three).
// It has no notifier.
class CEnumToText : public virtual IParamValueToText
{
public:
    static constexpr const char* OutOfBoundsText = "Out Of Bounds";

    explicit CEnumToText(const char* items = nullptr, int32_t firstValue = 0);
    CEnumToText(const CEnumToText& source) = default;
    CEnumToText& operator=(const CEnumToText& source) = default;

    void SetItems(const char* items, int32_t firstValue);
    void SetCaseSensitive(bool on) noexcept { caseSensitive = on; }
    bool IsCaseSensitive() const noexcept { return caseSensitive; }
    int32_t GetFirstValue() const noexcept { return firstValue; }
    int32_t GetItemsCount() const noexcept { return static_cast<int32_t>(items.size()); }
    const char* GetItem(int32_t index) const noexcept { return items[static_cast<size_t>(index)].c_str(); }

    // Values outside the list (and NaN) give "Out Of Bounds".
    void ValueToText(double value, char** text) const override;
    // An item (compared ASCII-case-insensitively unless case sensitive) gives first value + its index;
    // any other text is read as a base-10 integer.
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override;

private:
    std::vector<Core::CCharString> items;
    int32_t firstValue = 0;
    bool caseSensitive = false;
};

// value rounded half away from zero, saturated to int32 (NaN gives 0).
int32_t RoundHalfAwayToInt32(double value) noexcept;

} // namespace Pellit::DataModel::Objects
