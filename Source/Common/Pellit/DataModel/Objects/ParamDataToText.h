#pragma once

#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

namespace Pellit::DataModel::Objects {

// A value shown with the data of a parameter description. Besides "{value}" the template knows
// "{unit}", "{min}", "{max}", "{default}", "{comment}", "{name}" and "{text_value}" (the description's
// own text of the value).
class CParamDataToText : public CParamValueToText
{
public:
    CParamDataToText(const char* format, bool valueSuffix, const char* templateText);
    // Copies the text settings only; the copy starts with the default description.
    CParamDataToText(const CParamDataToText& source);

    // Copies the source into the own description, then notifies.
    void SetParamInfo(const IConstParamInfo& source);
    const CParamInfo& GetParamInfo() const noexcept { return description; }

    // The description's own reading first, then the typed parse of its type.
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override;

protected:
    bool AppendGroup(const char* group, int32_t length, double value, Core::CCharString& out) const override;

private:
    CParamInfo description;
};

} // namespace Pellit::DataModel::Objects
