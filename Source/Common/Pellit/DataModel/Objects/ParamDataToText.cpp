#include "Common/Pellit/DataModel/Objects/ParamDataToText.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

namespace {

bool IsGroup(const char* group, int32_t length, const char* name) noexcept
{
    return static_cast<size_t>(length) == std::strlen(name) && std::memcmp(group, name, length) == 0;
}

void AppendText(const char* text, Core::CCharString& out)
{
    if (text)
        out.Append(text);
}

} // namespace

CParamDataToText::CParamDataToText(const char* format, bool valueSuffix, const char* templateText)
    : CParamValueToText(format, valueSuffix, templateText)
{}

CParamDataToText::CParamDataToText(const CParamDataToText& source)
    : IParamValueToText(source),
      CParamValueToText(source)
{}

void CParamDataToText::SetParamInfo(const IConstParamInfo& source)
{
    description.CopyFrom(source);
    Notify();
}

bool CParamDataToText::AppendGroup(const char* group, int32_t length, double value, Core::CCharString& out) const
{
    if (IsGroup(group, length, "{value}"))
        AppendNumber(value, out);
    else if (IsGroup(group, length, "{unit}"))
        AppendText(description.GetUnit(), out);
    else if (IsGroup(group, length, "{min}"))
        AppendNumber(description.GetMin(), out);
    else if (IsGroup(group, length, "{max}"))
        AppendNumber(description.GetMax(), out);
    else if (IsGroup(group, length, "{default}"))
        AppendNumber(description.GetDefault(), out);
    else if (IsGroup(group, length, "{comment}"))
        AppendText(description.GetComment(), out);
    else if (IsGroup(group, length, "{name}"))
        AppendText(description.GetName(), out);
    else if (IsGroup(group, length, "{text_value}")) {
        if (const IParamValueToText* own = description.GetValueToText()) {
            char* shown = nullptr;
            own->ValueToText(value, &shown);
            AppendText(shown, out);
            delete[] shown;
        }
    } else
        return false;
    return true;
}

bool CParamDataToText::TextToValue(const char* text, double* value) const
{
    if (const IParamValueToText* own = description.GetValueToText())
        if (own->TextToValue(text, value))
            return true;
    return ParseValueText(text, value, description.GetType());
}

IParamValueToText* CParamDataToText::Clone() const { return new CParamDataToText(*this); }

} // namespace Pellit::DataModel::Objects
