#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"

#include "Common/Pellit/AppEngine/Model/DerivedModelValues.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <utility>

namespace Pellit::AppEngine {

using DataModel::Objects::CParamInfo;

CPropertyPublisher::CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced,
                                       const Containers::IConstNamedAttributes& attributes)
    : model(model),
      referenced(referenced)
{
    if (const char* value = attributes.GetValue("id"))
        id = value;
}

bool CPropertyPublisher::IsReferenced(const char* word) const
{
    return ok && !id.empty() && referenced.IsExposed(IdOf(word).c_str());
}

bool CPropertyPublisher::Param(const char* word, const CParamInfo& info, Getter getter, Setter setter,
                               Core::IEventProvider* events)
{
    if (!ok)
        return false;
    if (!IsReferenced(word))
        return true;
    const std::string published = IdOf(word);
    const bool writable = static_cast<bool>(setter);
    auto* wrapper = new CDerivedParam(std::move(getter), std::move(setter), events);
    wrapper->GetDescription().CopyFrom(info);
    ok = writable ? model.AddParamWrapper(published.c_str(), wrapper, &referenced, 1)
                  : model.AddConstParamWrapper(published.c_str(), wrapper, &referenced, 1);
    return ok;
}

bool CPropertyPublisher::String(const char* word, TextGetter getter, TextSetter setter, Core::IEventProvider* events)
{
    if (!ok)
        return false;
    if (!IsReferenced(word))
        return true;
    const std::string published = IdOf(word);
    const std::string current = getter ? getter() : std::string();
    auto* wrapper = new CDerivedString(std::move(getter), std::move(setter), events);
    wrapper->GetDescription().CopyFrom(DataModel::Objects::CStringInfo(published.c_str(), nullptr, current.c_str()));
    ok = model.AddStringWrapper(published.c_str(), wrapper, &referenced, 1);
    return ok;
}

CParamInfo CPropertyPublisher::Info(const char* word, int32_t type, double min, double max, double value,
                                    const char* name) const
{
    const std::string published = IdOf(word);
    return CParamInfo(type, min, max, value, name != nullptr ? name : published.c_str());
}

CParamInfo CPropertyPublisher::EnumInfo(const char* word, int32_t type, double min, double max, double value,
                                        const char* texts, const char* name) const
{
    const std::string published = IdOf(word);
    return CParamInfo(type, min, max, value, name != nullptr ? name : published.c_str(), nullptr, nullptr,
                      new DataModel::Objects::CEnumToText(texts));
}

CParamInfo CPropertyPublisher::NumberInfo(const char* word, int32_t type, double min, double max, double value,
                                          const char* name) const
{
    const std::string published = IdOf(word);
    return CParamInfo(type, min, max, value, name != nullptr ? name : published.c_str(), nullptr, nullptr,
                      new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"));
}

} // namespace Pellit::AppEngine
