#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"

#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <utility>

namespace Pellit::AppEngine {

using DataModel::Objects::CParamInfo;

CPropertyPublisher::CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced,
                                       const Containers::IConstNamedAttributes& attributes, EFailure failure)
    : model(model),
      referenced(referenced),
      failure(failure)
{
    if (const char* value = attributes.GetValue("id"))
        id = value;
}

CPropertyPublisher::CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced, std::string id,
                                       EFailure failure)
    : model(model),
      referenced(referenced),
      id(std::move(id)),
      failure(failure)
{}

bool CPropertyPublisher::IsReferenced(const char* word) const
{
    return !stopped && !id.empty() && referenced.IsExposed(IdOf(word).c_str());
}

CParamInfo CPropertyPublisher::Describe(const char* word, const CParamSpec& spec, double value) const
{
    const std::string published = IdOf(word);
    CParamInfo info;
    info.SetName(spec.name != nullptr ? spec.name : published.c_str());
    info.SetMin(spec.min);
    info.SetMax(spec.max);
    if (spec.texts.items != nullptr)
        info.SetValueToText(new DataModel::Objects::CEnumToText(spec.texts.items, spec.texts.first), true);
    else if (spec.texts.format != nullptr)
        info.SetValueToText(new DataModel::Objects::CParamValueToText(spec.texts.format, false, "{value}"), true);
    info.SetDefault(value);
    info.SetType(spec.kind);
    return info;
}

bool CPropertyPublisher::Add(const char* word, CParamBinding* binding)
{
    return model.AddParamWrapper(IdOf(word).c_str(), binding, &referenced, 1);
}

bool CPropertyPublisher::AddConst(const char* word, CConstParamBinding* binding)
{
    return model.AddConstParamWrapper(IdOf(word).c_str(), binding, &referenced, 1);
}

bool CPropertyPublisher::Registered(bool result) noexcept
{
    if (!result) {
        ok = false;
        if (failure == EFailure::Stop)
            stopped = true;
    }
    return result;
}

} // namespace Pellit::AppEngine
