#include "Common/Pellit/DataModel/Objects/ParamTextEnumValueBuilderString.h"

namespace Pellit::DataModel::Objects {

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* parameter, IParamValueToText* fallback)
    : enumeration(nullptr, 0),
      fallback(fallback, 1),
      parameter(parameter),
      listener(this, &CParamTextEnumValueBuilderString::Refresh)
{
    if (!parameter)
        return;
    if (fallback)
        parameter->SetValueToText(fallback, false);
    parameter->GetEventProvider().AddNotify(&listener);
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString() { Disconnect(); }

void CParamTextEnumValueBuilderString::SetText(const char* text)
{
    CCaptureString::SetText(text);
    Rebuild();
}

void CParamTextEnumValueBuilderString::Rebuild()
{
    if (!parameter)
        return;
    enumeration.SetItems(value.c_str(), RoundHalfAwayToInt32(parameter->GetMin()));
    if (value.IsEmpty() && fallback.Get())
        parameter->SetValueToText(fallback.Get(), false);
    else
        parameter->SetValueToText(&enumeration, false);
}

void CParamTextEnumValueBuilderString::Refresh()
{
    if (!parameter)
        return;
    const int32_t first = RoundHalfAwayToInt32(parameter->GetMin());
    if (first != enumeration.GetFirstValue())
        enumeration.SetItems(value.c_str(), first);
}

void CParamTextEnumValueBuilderString::Disconnect()
{
    IParamInfo* described = parameter;
    if (!described)
        return;
    described->GetEventProvider().RemoveNotify(&listener);
    parameter = nullptr;
    // Hand the parameter its own copy of whatever it borrowed from us.
    const IParamValueToText* shown = described->GetValueToText();
    if (shown && (shown == &enumeration || shown == fallback.Get()))
        described->SetValueToText(shown->Clone(), true);
}

} // namespace Pellit::DataModel::Objects
